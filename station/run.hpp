// The run of polar-station over its devices: the records of every input in order, station by
// station, the points and the report written as they come, and the exit status.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "devices/devices.hpp"
#include "station/station.hpp"

namespace polar::station {

// The exit statuses.
inline constexpr int kAllAccepted = 0;
inline constexpr int kSomethingRefused = 1;  // a record, a station or an input; or a write failed
inline constexpr int kBadCommandLine = 2;

// The inputs of a run, opened in turn.
class Inputs {
 public:
  virtual ~Inputs() = default;
  [[nodiscard]] virtual std::size_t Count() const = 0;
  // The name that messages show.
  [[nodiscard]] virtual std::string_view Name(std::size_t index) const = 0;
  // Opens input `index`, which stays open until the next call: its source, or null with the
  // operating system's error number in `error`.
  virtual ByteSource* Open(std::size_t index, int& error) = 0;
};

// Where a run writes. `report` null: the report goes to standard error with the messages.
struct Outputs {
  ByteSink& points;
  ByteSink& errors;
  ByteSink* report = nullptr;
  std::string_view report_name;  // as messages show it
};

// Runs every input, after the coordinate lists of `known`, and returns the exit status. Needs the
// run's floating-point environment.
int RunStations(const Options& options, Inputs& inputs, Inputs& known, const Outputs& outputs);

// The whole program from its arguments (after the program's name) to its exit status.
int RunProgram(std::span<const std::string_view> args, ByteSource& in, ByteSink& out, ByteSink& err);

}  // namespace polar::station
