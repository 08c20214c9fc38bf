#include "station/options.hpp"

#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "station/messages.hpp"

namespace polar::station {

// The build gives the version (CMake's project version) and the usage text (station/usage.txt).
const std::string_view kUsage =
#include "station/usage.inc"
    ;
const std::string_view kVersion =
#include "station/version.inc"
    ;

namespace {

CommandLine Decided(Action action) {
  CommandLine line;
  line.action = action;
  return line;
}

CommandLine Refused(std::string error) {
  CommandLine line;
  line.action = Action::kRefused;
  line.error = std::move(error);
  return line;
}

std::string BadValue(std::string_view value, std::string_view option) {
  return Message("bad value '" + std::string(value) + "' for " + std::string(option));
}

// The limit in cc: a number of the input's token syntax, finite and not below 0.
bool ReadLimit(std::string_view text, double& limit) {
  const NumberResult result = ParseNumber(text);
  if (!result.valid) return false;
  try {
    limit = Store(result.value);
  } catch (const EMathError&) {
    return false;
  }
  return limit >= 0;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_end || arg == "-" || !arg.starts_with('-')) {
      line.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    if (arg == "--help") return Decided(Action::kHelp);
    if (arg == "--version") return Decided(Action::kVersion);
    if (arg == "--weighted") {
      line.options.weighted = true;
      continue;
    }
    if (arg == "--oriented") {
      line.options.oriented = true;
      continue;
    }
    // The options with a value: --name VALUE or --name=VALUE.
    const std::string_view name = arg.substr(0, arg.find('='));
    if (name != "--format" && name != "--report" && name != "--max-residual" && name != "--input" &&
        name != "--known" && name != "--known-axes" && name != "--max-spread") {
      return Refused(Message("unknown option '" + std::string(arg) + "'"));
    }
    std::string_view value;
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Refused(Message("option '" + std::string(name) + "' needs a value"));
    }
    if (name == "--format") {
      if (value == "text") {
        line.options.format = Format::kText;
      } else if (value == "csv") {
        line.options.format = Format::kCsv;
      } else {
        return Refused(BadValue(value, name));
      }
    } else if (name == "--report") {
      if (value.empty()) return Refused(BadValue(value, name));
      line.has_report = true;
      line.report = value;
    } else if (name == "--input") {
      if (value == "gsi") {
        line.options.input = InputFormat::kGsi;
      } else if (value == "station") {
        line.options.input = InputFormat::kStation;
      } else {
        return Refused(BadValue(value, name));
      }
    } else if (name == "--known") {
      if (value.empty()) return Refused(BadValue(value, name));
      line.known.push_back(value);
    } else if (name == "--known-axes") {
      if (value == "ne") {
        line.options.known_axes = KnownAxes::kNorthEast;
      } else if (value == "en") {
        line.options.known_axes = KnownAxes::kEastNorth;
      } else {
        return Refused(BadValue(value, name));
      }
    } else if (name == "--max-spread") {
      if (!ReadLimit(value, line.options.max_spread_cc)) return Refused(BadValue(value, name));
      line.options.spread_limited = true;
    } else {
      if (!ReadLimit(value, line.options.max_residual_cc)) return Refused(BadValue(value, name));
      line.options.limited = true;
    }
  }
  return line;
}

}  // namespace polar::station
