#include "station/options.hpp"

#include <algorithm>

#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "station/causes.hpp"
#include "station/records.hpp"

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

CommandLine Refused(const Reason& refusal) {
  CommandLine line;
  line.action = Action::kRefused;
  line.refusal = refusal;
  line.error = RunMessageText({refusal, std::nullopt});
  return line;
}

Reason BadValue(std::string_view value, std::string_view option) {
  return {Cause::kBadValue, {{"value", std::string(value)}, {"option", std::string(option)}}};
}

// The values of the options that name one of a few choices.
template <class Value>
struct Choice {
  std::string_view name;
  Value value;
};
constexpr Choice<Format> kFormats[] = {
    {"text", Format::kText}, {"csv", Format::kCsv}, {"pnezd", Format::kPnezd}, {"dxf", Format::kDxf}};
constexpr Choice<InputFormat> kInputs[] = {{"gsi", InputFormat::kGsi}, {"station", InputFormat::kStation}};
constexpr Choice<KnownAxes> kAxes[] = {{"ne", KnownAxes::kNorthEast}, {"en", KnownAxes::kEastNorth}};
constexpr Choice<AngleUnit> kAngles[] = {
    {"grads", AngleUnit::kGrads}, {"degrees", AngleUnit::kDegrees}, {"dms", AngleUnit::kDms}};

// The choice `text` names, exactly: true, or false where it names none.
template <class Value, std::size_t N>
bool ReadChoice(std::string_view text, const Choice<Value> (&choices)[N], Value& value) {
  for (const Choice<Value>& choice : choices) {
    if (choice.name == text) {
      value = choice.value;
      return true;
    }
  }
  return false;
}

// A coordinate, a height or a coefficient: a number of the input's token syntax, finite.
bool ReadCoordinate(std::string_view text, double& value) {
  const NumberResult result = ParseNumber(text);
  if (!result.valid) return false;
  try {
    value = Store(result.value);
  } catch (const EMathError&) {
    return false;
  }
  return true;
}

// A limit: a number of that syntax, finite and not below 0.
bool ReadLimit(std::string_view text, double& limit) {
  return ReadCoordinate(text, limit) && limit >= 0;
}

// A standard deviation: a number of that syntax, finite and above 0.
bool ReadDeviation(std::string_view text, double& deviation) {
  return ReadCoordinate(text, deviation) && deviation > 0;
}

// Whether an argument reads as a number: after --station ID, the station's coordinates.
bool IsNumber(std::string_view text) {
  double value = 0;
  return ReadCoordinate(text, value);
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
    if (arg == "--no-curvature") {
      line.options.heights.curvature = false;
      continue;
    }
    if (arg == "--scale") {
      line.options.estimate_scale = true;
      continue;
    }
    // The options with a value: --name VALUE or --name=VALUE.
    const std::string_view name = arg.substr(0, arg.find('='));
    if (name != "--format" && name != "--report" && name != "--max-residual" && name != "--input" &&
        name != "--known" && name != "--known-axes" && name != "--max-spread" && name != "--station" &&
        name != "--same-point" && name != "--refraction" && name != "--max-height-residual" && name != "--angles" &&
        name != "--direction-sd" && name != "--distance-sd" && name != "--distance-ppm" &&
        name != "--max-distance-residual" && name != "--stakeout") {
      return Refused({Cause::kUnknownOption, {{"option", std::string(arg)}}});
    }
    std::string_view value;
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Refused({Cause::kNeedsValue, {{"option", std::string(name)}}});
    }
    if (name == "--format") {
      if (!ReadChoice(value, kFormats, line.options.format)) return Refused(BadValue(value, name));
    } else if (name == "--report") {
      if (value.empty()) return Refused(BadValue(value, name));
      line.has_report = true;
      line.report = value;
    } else if (name == "--input") {
      if (!ReadChoice(value, kInputs, line.options.input)) return Refused(BadValue(value, name));
    } else if (name == "--known") {
      if (value.empty()) return Refused(BadValue(value, name));
      line.known.push_back(value);
    } else if (name == "--stakeout") {
      if (value.empty()) return Refused(BadValue(value, name));
      line.stakeout.push_back(value);
    } else if (name == "--known-axes") {
      if (!ReadChoice(value, kAxes, line.options.known_axes)) return Refused(BadValue(value, name));
    } else if (name == "--angles") {
      if (!ReadChoice(value, kAngles, line.options.angles)) return Refused(BadValue(value, name));
    } else if (name == "--station") {
      // --station ID, or --station ID X Y [H]: the arguments after the id are its coordinates when
      // the first of them reads as a number.
      GivenStation& station = line.options.station;
      station = GivenStation{};
      if (value.empty() || value.size() > kMaxIdBytes) return Refused(BadValue(value, name));
      station.id = value;
      if (i + 1 < args.size() && IsNumber(args[i + 1])) {
        if (i + 2 >= args.size() || !ReadCoordinate(args[i + 2], station.Y)) {
          return Refused({Cause::kStationNeedsXY, {}});
        }
        ReadCoordinate(args[i + 1], station.X);
        station.has_coordinates = true;
        i += 2;
        if (i + 1 < args.size() && ReadCoordinate(args[i + 1], station.H)) {
          station.has_height = true;
          ++i;
        }
      }
      line.options.has_station = true;
    } else if (name == "--same-point") {
      if (!ReadLimit(value, line.options.same_point_m)) return Refused(BadValue(value, name));
    } else if (name == "--refraction") {
      if (!ReadCoordinate(value, line.options.heights.refraction)) return Refused(BadValue(value, name));
    } else if (name == "--max-height-residual") {
      if (!ReadLimit(value, line.options.max_height_residual_mm)) return Refused(BadValue(value, name));
      line.options.height_limited = true;
    } else if (name == "--direction-sd") {
      if (!ReadDeviation(value, line.options.precision.direction_cc)) return Refused(BadValue(value, name));
    } else if (name == "--distance-sd") {
      if (!ReadLimit(value, line.options.precision.distance_mm)) return Refused(BadValue(value, name));
    } else if (name == "--distance-ppm") {
      if (!ReadLimit(value, line.options.precision.distance_ppm)) return Refused(BadValue(value, name));
    } else if (name == "--max-distance-residual") {
      if (!ReadLimit(value, line.options.max_distance_residual_mm)) return Refused(BadValue(value, name));
      line.options.distance_limited = true;
    } else if (name == "--max-spread") {
      if (!ReadLimit(value, line.options.max_spread_cc)) return Refused(BadValue(value, name));
      line.options.spread_limited = true;
    } else {
      if (!ReadLimit(value, line.options.max_residual_cc)) return Refused(BadValue(value, name));
      line.options.limited = true;
    }
  }
  // A distance's standard deviation is above 0 at every length: its mm, its ppm or both.
  if (!(line.options.precision.distance_mm > 0 || line.options.precision.distance_ppm > 0)) {
    return Refused({Cause::kNoDistanceDeviation, {}});
  }
  // The design points set out are a table of their own, which the CAD formats have no place for.
  if (!line.stakeout.empty() && line.options.format != Format::kText && line.options.format != Format::kCsv) {
    const auto* format = std::find_if(std::begin(kFormats), std::end(kFormats), [&](const Choice<Format>& choice) {
      return choice.value == line.options.format;
    });
    return Refused({Cause::kStakeoutFormat, {{"format", std::string(format->name)}}});
  }
  return line;
}

}  // namespace polar::station
