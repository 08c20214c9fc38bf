// The inputs of a run: the files of the command line (standard input for -), or bytes in memory;
// and the run over them, every input read to its end or its failure.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "devices/devices.hpp"
#include "station/events.hpp"
#include "station/station.hpp"

namespace polar::station {

// Why an input could not be opened.
struct OpenFailure {
  bool directory = false;  // it is a directory
  int error = 0;           // otherwise, the operating system's error number
};

// The inputs of a run, opened in turn.
class Inputs {
 public:
  virtual ~Inputs() = default;
  [[nodiscard]] virtual std::size_t Count() const = 0;
  // The name that messages show.
  [[nodiscard]] virtual std::string_view Name(std::size_t index) const = 0;
  // Opens input `index`, which stays open until the next call: its source, or null with why in
  // `failure`.
  virtual ByteSource* Open(std::size_t index, OpenFailure& failure) = 0;
};

// The files of the command line, standard input for "-" or, when `standard_input`, for none.
class FileInputs final : public Inputs {
 public:
  FileInputs(std::span<const std::string_view> files, ByteSource& in, bool standard_input)
      : files_(files), in_(in), standard_input_(standard_input) {}

  [[nodiscard]] std::size_t Count() const override { return files_.empty() && standard_input_ ? 1 : files_.size(); }
  [[nodiscard]] std::string_view Name(std::size_t index) const override { return files_.empty() ? "-" : files_[index]; }
  ByteSource* Open(std::size_t index, OpenFailure& failure) override;

 private:
  std::span<const std::string_view> files_;
  ByteSource& in_;
  bool standard_input_;
  std::unique_ptr<NamedFileSource> file_;
};

// Inputs in memory, each as if it were a file.
class MemoryInputs final : public Inputs {
 public:
  explicit MemoryInputs(std::span<const NamedInput> inputs) : inputs_(inputs) {}

  [[nodiscard]] std::size_t Count() const override { return inputs_.size(); }
  [[nodiscard]] std::string_view Name(std::size_t index) const override { return inputs_[index].name; }
  ByteSource* Open(std::size_t index, OpenFailure& /*failure*/) override {
    source_.emplace(inputs_[index].bytes);
    return &*source_;
  }

 private:
  std::span<const NamedInput> inputs_;
  std::optional<BytesSource> source_;
};

// Runs every input, after the coordinate lists of `known` and the design points' lists of `design`,
// telling `observer` every event; with design points, each oriented station sets them out at its
// end (station/stakeout_run.hpp). True when nothing was refused. Needs the run's floating-point
// environment.
bool RunStations(const Options& options, Inputs& inputs, Inputs& known, Inputs& design, StationObserver& observer);

}  // namespace polar::station
