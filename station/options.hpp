// The command line: the options, the report's file, the inputs, or why the line is refused.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "station/station.hpp"

namespace polar::station {

enum class Action : std::uint8_t {
  kRun,
  kHelp,     // --help: the usage on standard output
  kVersion,  // --version
  kRefused,  // an unknown option or a bad value: `error` says which
};

struct CommandLine {
  Action action = Action::kRun;
  Options options;
  bool has_report = false;  // --report FILE given: the report goes there, not to standard error
  std::string_view report;
  std::vector<std::string_view> files;     // in order; "-" is standard input; none means standard input
  std::vector<std::string_view> known;     // --known, in order
  std::vector<std::string_view> stakeout;  // --stakeout, in order
  Reason refusal;                          // for kRefused, why
  std::string error;                       // and the message's first line, without its LF
};

// Reads the arguments after the program's name, left to right: --help or --version decides at
// once, as does the first unknown option or bad value; a later --format, --input, --report or
// --known-axes replaces an earlier one, and every --known and --stakeout adds its file. --stakeout
// takes the text and csv formats only. Needs the run's
// floating-point environment, for the values of --max-residual and --max-spread.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// The text of --help (station/usage.txt, the one source of it, checked against the manual), and of
// --version, with the version the build gives.
extern const std::string_view kUsage;
extern const std::string_view kVersion;

// The second line of every refused command line.
inline constexpr std::string_view kTryHelp = "Try 'polar-station --help' for more information.\n";

}  // namespace polar::station
