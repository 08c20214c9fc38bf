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
  std::vector<std::string_view> files;  // in order; "-" is standard input; none means standard input
  std::vector<std::string_view> known;  // --known, in order
  std::string error;                    // for kRefused, the message's first line without its LF
};

// Reads the arguments after the program's name, left to right: --help or --version decides at
// once, as does the first unknown option or bad value; a later --format, --input or --report
// replaces an earlier one, and every --known adds its file. Needs the run's floating-point
// environment, for the values of --max-residual and --max-spread.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

inline constexpr std::string_view kUsage =
    "Usage: polar-station [OPTION]... [FILE]...\n"
    "Computes the new points of whole stations by the polar method: each station's\n"
    "orientation from its reference points, then every point measured from it.\n"
    "Reads the FILEs in order, or standard input when there is none or for -.\n"
    "\n"
    "  --format text|csv    how the points are written (default text)\n"
    "  --report FILE        the orientation report to FILE instead of standard error\n"
    "  --weighted           the mean orientation weighted by the reference distances\n"
    "  --max-residual CC    refuse a station whose largest residual exceeds CC\n"
    "                       (1 cc = 0.0001 grad)\n"
    "  --input gsi|station  how the FILEs are read (default: by their content)\n"
    "  --known FILE         known coordinates: id X Y lines, a CSV id,X,Y with a\n"
    "                       header, or GSI coordinate blocks; may be repeated\n"
    "  --oriented           the directions are azimuths: orientation 0, the\n"
    "                       references only checked\n"
    "  --max-spread CC      refuse an id whose repeated directions spread over CC\n"
    "  --help               this text, then exit\n"
    "  --version            the version, then exit\n"
    "\n"
    "Records, one a line: station ID X Y; ref ID X Y DIRECTION; point ID DIRECTION\n"
    "DISTANCE. Angles in grads, lengths in metres; # starts a comment. Or Leica\n"
    "GSI-8/GSI-16 field files, their references known from --known or their own\n"
    "coordinate blocks. See polar-station(1).\n";

inline constexpr std::string_view kVersion = "polar-station 1.0.0\n";

// The second line of every refused command line.
inline constexpr std::string_view kTryHelp = "Try 'polar-station --help' for more information.\n";

}  // namespace polar::station
