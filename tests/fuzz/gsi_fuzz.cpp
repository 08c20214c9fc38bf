// GSI field files for polar-station in memory, two ways. The first byte chooses the options, and
// its top bit how the rest is read:
//   - as raw bytes: a GSI input and a known list cut from them; the run must end with status 0 or
//     1 and write only well-formed lines;
//   - as a recipe for a survey of setups, written twice: as a GSI file (GSI-8 or GSI-16 block by
//     block, every units digit, either face, sights repeated, stations by coordinates or by code
//     block with a known list, or by code block and no list, free stations of their references (some
//     with distances), or the first without its block and named by --station, with its
//     coordinates or by id, every kind of line end; heights and codes where an instrument writes
//     them: 83 of a known point, 86 and 88 in a station block, 88 and 87 in blocks of their own, 87
//     and 71 in a sight, code blocks) and as a station file of the same exact
//     values, written in decimals by integer arithmetic, the station's height (h=) and the points'
//     codes (code=) with them. The known list comes in any dialect: split
//     by blanks, commas, semicolons or tabs (decimal commas in the last two), with or without a
//     header, its coordinates named N and E or X and Y in either order, ids quoted, heights and
//     columns that are not read. The two runs must write the same points, the same report (but for
//     the spreads of ids sighted twice, and the list's own line) and end with the same status.
// Bit 4 of the first byte is --input gsi for raw bytes, and --known-axes en either way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "station/options.hpp"
#include "station/station.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/station_checks.hpp"

namespace {

using polar::station::Format;
using polar::station::InputFormat;
using polar::station::KnownAxes;
using polar::station::MemoryRun;
using polar::station::NamedInput;
using polar::station::Options;
using polar::testing::Check;
using polar::testing::CheckRunShape;
using polar::testing::Recipe;

// A whole number of units of 10^-places, as a decimal.
std::string Decimal(long long units, int places) {
  const bool negative = units < 0;
  std::string digits = std::to_string(negative ? -units : units);
  if (digits.size() <= static_cast<std::size_t>(places)) {
    digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
  }
  digits.insert(digits.size() - static_cast<std::size_t>(places), ".");
  return (negative ? "-" : "") + digits;
}

// One GSI word: index and information characters, the sign, the data zero-padded.
std::string Word(std::string_view head, long long value, bool wide) {
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string word(head);
  word.append(value < 0 ? "-" : "+").append((wide ? 16 : 8) - digits.size(), '0').append(digits);
  return word;
}

std::string IdWord(std::string_view id, bool wide) {
  std::string word = "110001+";
  word.append((wide ? 16 : 8) - id.size(), '0').append(id);
  return word;
}

// An angle as the recipe draws it: a whole number of 25 cc (1 cc = 0.0001 grad), whole in every
// unit: 250 of 1/100000 grad, 225 of 1/100000 degree, 81 tenths of a second, 400 of 1/10000 mil.
struct AngleUnit {
  char digit;
  long long data_per_25cc;
};
constexpr AngleUnit kAngles[] = {{'2', 250}, {'3', 225}, {'4', 0}, {'5', 400}};
constexpr long long kHalfTurn = 80000;  // in 25 cc
constexpr long long kRightAngle = 40000;

long long AngleData(const AngleUnit& unit, long long quarter_cc) {
  if (unit.digit != '4') return quarter_cc * unit.data_per_25cc;
  // DMS, DDDMMSSs, from the tenths of a second.
  const long long tenths = quarter_cc * 81;
  const long long seconds = tenths / 10;
  return ((seconds / 3600 * 100 + seconds / 60 % 60) * 100 + seconds % 60) * 10 + tenths % 10;
}

// A length as the recipe draws it: a whole number of 1/1000 ft, a multiple of 1250 (381 mm), so
// that it is whole in every unit: 1/1000 and 1/10000 ft, and mm, 1/10 mm, 1/100 mm (0.3048 mm each).
struct LengthUnit {
  char digit;
  int per_mm;  // the data of a mm, for the metric units
};
constexpr LengthUnit kLengths[] = {{'0', 1}, {'.', 1}, {'6', 10}, {'8', 100}, {'1', 0}, {'7', 0}};
constexpr long long kFeetStep = 1250;

std::string LengthWord(std::string_view head, long long milli_feet, const LengthUnit& unit, bool wide) {
  long long data = milli_feet * 3048 * unit.per_mm / 10000;
  if (unit.digit == '1') data = milli_feet;
  if (unit.digit == '7') data = milli_feet * 10;
  return Word(std::string(head) + unit.digit, data, wide);
}

// The length in metres, exactly: 3048 of 10^-7 m a thousandth of a foot.
std::string Metres(long long milli_feet) {
  return Decimal(milli_feet * 3048, 7);
}

// A known list as the recipe draws it (see the top of this file); X and Y, and the order of the
// columns without a header, as --known-axes takes them.
class KnownList {
 public:
  KnownList(Recipe& r, bool east_first_axes) : r_(r), axes_en_(east_first_axes) {
    static constexpr char kDelimiters[] = {' ', ',', ';', '\t'};
    delimiter_ = kDelimiters[r.Below(std::size(kDelimiters))];
    header_ = r.Below(3) != 0;
    if (!header_) {
      east_first_ = axes_en_;  // by position: id, X, Y
      return;
    }
    east_first_ = r.Below(2) == 0;
    static constexpr std::string_view kIds[] = {"id", "Name", "PT", "point_id", "Punkt"};
    static constexpr std::string_view kNorths[] = {"N", "north", "Northing", "HOCHWERT"};
    static constexpr std::string_view kEasts[] = {"E", "east", "Easting", "rechtswert"};
    const bool xy = r.Below(2) == 0;
    const std::string_view north = xy ? (axes_en_ ? "y" : "X") : kNorths[r.Below(std::size(kNorths))];
    const std::string_view east = xy ? (axes_en_ ? "X" : "y") : kEasts[r.Below(std::size(kEasts))];
    const std::string id(kIds[r.Below(std::size(kIds))]);
    extra_ = r.Below(2) == 0;
    text_ = Line({id, std::string(east_first_ ? east : north), std::string(east_first_ ? north : east),
                  extra_ ? "Elev" : "", extra_ ? "Date" : ""});
  }

  // A point of the list; its height in metres, as the station file writes it, or empty for none.
  std::string Point(const std::string& id, const std::string& north, const std::string& east) {
    const bool quoted = delimiter_ != ' ' && r_.Below(4) == 0;
    // An empty height only where a delimiter keeps its place.
    const bool height_empty = delimiter_ != ' ' && r_.Below(2) == 0;
    const std::string height = !extra_ || height_empty ? "" : Metres(r_.Next() * kFeetStep);
    text_ += Line({quoted ? "\"" + id + "\"" : id, Number(east_first_ ? east : north),
                   Number(east_first_ ? north : east), height.empty() ? "" : Number(height), extra_ ? "1.5.2020" : ""});
    return height;
  }

  [[nodiscard]] const std::string& Text() const { return text_; }

 private:
  // Its fields, the empty ones at the end left out (a blank list cannot have them in the middle).
  std::string Line(std::vector<std::string> fields) const {
    while (fields.back().empty()) fields.pop_back();
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : std::string(1, delimiter_)) + field;
    return line + "\n";
  }
  // A number with its decimal comma where the list has one.
  std::string Number(std::string text) const {
    if (delimiter_ == ';' || delimiter_ == '\t') std::replace(text.begin(), text.end(), '.', ',');
    return text;
  }

  Recipe& r_;
  bool axes_en_;
  char delimiter_ = ' ';
  bool header_ = false;
  bool east_first_ = false;
  bool extra_ = false;  // a height and a column not read
  std::string text_;
};

class Survey {
 public:
  Survey(Recipe& r, bool east_first_axes) : r_(r), known_(r, east_first_axes) {}

  void Write() {
    while (!r_.Done() && setups_ < 6) Setup();
  }

  [[nodiscard]] const std::string& Gsi() const { return gsi_; }
  [[nodiscard]] const std::string& Station() const { return station_; }
  [[nodiscard]] const std::string& Known() const { return known_.Text(); }
  [[nodiscard]] bool Repeated() const { return repeated_; }
  // The command line's --station for the first setup, where it has no station block; else empty.
  [[nodiscard]] const std::vector<std::string>& StationArguments() const { return station_arguments_; }

 private:
  bool Wide() { return r_.Below(2) == 0; }
  const LengthUnit& Length() { return kLengths[r_.Below(std::size(kLengths))]; }
  const AngleUnit& Angle() { return kAngles[r_.Below(std::size(kAngles))]; }
  // Up to 1285 ft: 8 digits in every unit.
  long long Coordinate() { return static_cast<long long>(r_.Next() * 4 + r_.Below(4) + 1) * kFeetStep; }

  void Block(const std::string& words, bool wide) {
    static constexpr std::string_view kEnds[] = {"\r\n", "\n", "\r", " \r\n", "\r\n\r\n"};
    gsi_ += (wide ? "*" : "") + words + std::string(kEnds[r_.Below(std::size(kEnds))]);
  }

  void Setup() {
    ++setups_;
    // A setup begins with no instrument height and no target height in force.
    instrument_ = -1;
    target_ = -1;
    const std::string station = "S" + std::to_string(setups_);
    const long long x = Coordinate();
    const long long y = Coordinate();
    // References as coordinate blocks, before the station.
    const unsigned references = 1 + r_.Below(3);
    std::vector<std::string> ids;
    std::vector<long long> xs;
    std::vector<long long> ys;
    for (unsigned i = 0; i < references; ++i) {
      ids.push_back("R" + std::to_string(++points_));
      xs.push_back(Coordinate());
      ys.push_back(Coordinate());
      const bool wide = Wide();
      Block(IdWord(ids.back(), wide) + " " + LengthWord("81..1", ys.back(), Length(), wide) + " " +
                LengthWord("82..1", xs.back(), Length(), wide) + Height(" 83..1", wide),
            wide);
    }
    // The station's height (86) goes to its record as h=.
    std::string station_line = "station " + station + " " + Metres(x) + " " + Metres(y);
    const bool wide = Wide();
    const unsigned how = r_.Below(4);
    bool free = false;
    if (setups_ == 1 && how == 3) {
      station_arguments_ = {"--station", station};
      if (r_.Below(2) == 0) {
        StationHeight(station_line, known_.Point(station, Metres(x), Metres(y)));
      } else {
        station_arguments_.push_back(Metres(x));
        station_arguments_.push_back(Metres(y));
      }
    } else if (how == 0) {
      // By a code block: a known station, or one no list gives, a free station of its references.
      free = r_.Below(2) == 0;
      if (free) {
        station_line = "station " + station;
      } else {
        StationHeight(station_line, known_.Point(station, Metres(x), Metres(y)));
      }
      Block(Word("41....", 2, wide) + " " + IdWord(station, wide).replace(0, 2, "42"), wide);
    } else {
      long long height = 0;
      const std::string words = IdWord(station, wide) + " " + LengthWord("84..1", y, Length(), wide) + " " +
                                LengthWord("85..1", x, Length(), wide);
      const std::string station_height = Height(" 86..1", wide, &height);
      Block(words + station_height + Height(" 88..1", wide, &instrument_), wide);
      StationHeight(station_line, station_height.empty() ? "" : Metres(height));
    }
    // The instrument height, and a target height, in blocks of their own before the sights.
    for (const std::string_view head : {"88..1", "87..1"}) {
      const bool own_wide = Wide();
      const std::string height = Height(head, own_wide, head.starts_with("88") ? &instrument_ : &target_);
      if (!height.empty()) Block(height, own_wide);
    }
    // The instrument's height as the station record's i=, the one in force at the first sight.
    if (instrument_ >= 0) station_line += " i=" + Metres(instrument_);
    station_ += station_line + "\n";
    // The sights: the references first in the station file, as the GSI reader hands them out.
    std::string points;
    const unsigned sights = 1 + r_.Below(5);
    for (unsigned i = 0; i < references + sights; ++i) {
      const bool reference = i < references;
      const std::string id = reference ? ids[i] : "P" + std::to_string(++points_);
      const long long direction = r_.Next() * 625 + r_.Below(625);  // in 25 cc, below 400 grads
      const long long distance = static_cast<long long>(1 + r_.Next() * 4 + r_.Below(4)) * kFeetStep;
      const unsigned times = r_.Below(4) == 0 ? 2 : 1;
      repeated_ = repeated_ || times > 1;
      // A target height and a code the id's sights share: given before its first or in it, or in
      // each (71); a code block codes only the first.
      const unsigned coded = r_.Below(4);
      const std::string code = std::to_string(100 + r_.Below(100));
      if (coded == 1) {
        const bool code_wide = Wide();
        Block(Word("41....", std::stoll(code), code_wide), code_wide);
      }
      // A point's distance measured as a slope distance at its zenith angle of 100 grads, or as a
      // horizontal one: the station file says which (s= and z=).
      const bool slope = !reference && r_.Below(2) == 0;
      // A free station's reference now and then with its horizontal distance, which fixes it.
      const bool measured = reference && free && r_.Below(2) == 0;
      for (unsigned t = 0; t < times; ++t) {
        const bool first = t == 0;
        const bool own_code = coded == 3 || (coded == 2 && first);
        Sight(id, direction, reference && !measured ? 0 : distance, own_code ? code : std::string(),
              first && r_.Below(2) == 0, slope);
      }
      if (reference) {
        station_ += "ref " + id + " " + Metres(xs[i]) + " " + Metres(ys[i]) + " " + Decimal(direction * 25, 4) +
                    (measured ? " " + Metres(distance) : std::string()) + "\n";
      } else {
        points += "point " + id + " " + Decimal(direction * 25, 4) +
                  (slope ? " s=" + Metres(distance) + " z=100" : " " + Metres(distance)) +
                  (target_ >= 0 ? " t=" + Metres(target_) : std::string()) +
                  (coded != 0 ? " code=" + code : std::string()) + "\n";
      }
    }
    station_ += points;
  }

  // A height word, where the recipe gives one: up to 255 ft, a whole number of the feet step. Empty
  // where it gives none.
  // The station record's height, where its block or its list gives one.
  static void StationHeight(std::string& record, const std::string& metres) {
    if (!metres.empty()) record += " h=" + metres;
  }

  // A height word, or none; its value in 1/1000 ft kept in `value`.
  std::string Height(std::string_view head, bool wide, long long* value = nullptr) {
    if (r_.Below(2) == 0) return {};
    const bool blank = head.starts_with(' ');
    if (blank) head.remove_prefix(1);
    const long long height = static_cast<long long>(r_.Below(256)) * kFeetStep;
    if (value != nullptr) *value = height;
    return (blank ? " " : "") + LengthWord(head, height, Length(), wide);
  }

  // One sight in either face, its angles in units of their own; with the code given (71) and a
  // target height (87) where asked.
  void Sight(const std::string& id, long long direction, long long distance, const std::string& code = {},
             bool target_height = false, bool slope = false) {
    const bool wide = Wide();
    const AngleUnit& hz_unit = Angle();
    const AngleUnit& zenith_unit = Angle();
    // Face II: the circle reading half a turn on, the zenith angle 300 grads.
    const bool face_two = r_.Below(2) == 0;
    const long long hz = AngleData(hz_unit, face_two ? (direction + kHalfTurn) % (2 * kHalfTurn) : direction);
    const long long zenith = AngleData(zenith_unit, face_two ? 3 * kRightAngle : kRightAngle);
    std::string words = IdWord(id, wide) + " " + Word(std::string("21.10") + hz_unit.digit, hz, wide) + " " +
                        Word(std::string("22.10") + zenith_unit.digit, zenith, wide);
    if (distance != 0) words += " " + LengthWord(slope ? "31..0" : "32..0", distance, Length(), wide);
    if (target_height) words += Height(" 87..1", wide, &target_);
    if (!code.empty()) words += " " + IdWord(code, wide).replace(0, 6, "71....");
    Block(words, wide);
  }

  Recipe& r_;
  std::string gsi_;
  std::string station_;
  KnownList known_;
  int setups_ = 0;
  int points_ = 0;
  bool repeated_ = false;
  std::vector<std::string> station_arguments_;
  long long instrument_ = -1;  // in 1/1000 ft; below 0: none given in the setup
  long long target_ = -1;      // the target height in force, likewise
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  polar::testing::FuzzInput input = polar::testing::ReadFuzzInput(data, size);
  const unsigned head = input.head;
  Options& options = input.options;
  options.oriented = (head & 4U) != 0;
  options.spread_limited = (head & 8U) != 0;
  options.max_spread_cc = input.limit_cc;
  options.known_axes = (head & 0x10U) != 0 ? KnownAxes::kEastNorth : KnownAxes::kNorthEast;
  if ((head & 0x80U) == 0) {
    // An odd limit byte names a station for the sights before any station block: by id when its
    // next bit is set, else with coordinates; the limit also sets how far apart sights are points.
    const auto limit_byte = static_cast<unsigned>(input.limit_cc * 2);
    options.has_station = (limit_byte & 1U) != 0;
    options.station = {"1", (limit_byte & 2U) == 0, 100, 200, false, 0};
    options.same_point_m = input.limit_cc / 64;
    options.input = (head & 0x10U) != 0 ? InputFormat::kGsi : InputFormat::kByContent;
    const std::string_view rest = input.rest;
    const std::size_t cut = rest.size() * ((head >> 5U) % 4) / 4;
    const NamedInput inputs[] = {{"f.gsi", rest.substr(cut)}};
    const NamedInput known[] = {{"k.txt", rest.substr(0, cut)}};
    CheckRunShape(polar::station::RunInMemory(options, inputs, known), options.format, rest.size());
    return 0;
  }
  Recipe recipe(input.rest);
  Survey survey(recipe, options.known_axes == KnownAxes::kEastNorth);
  survey.Write();
  // The spread limit refuses what the station file cannot say: it applies to the GSI run only
  // where no id is sighted twice, where it has nothing to refuse.
  const NamedInput gsi[] = {{"f.gsi", survey.Gsi()}};
  const NamedInput known[] = {{"k.txt", survey.Known()}};
  const NamedInput station[] = {{"s.txt", survey.Station()}};
  Options plain = options;
  plain.spread_limited = false;
  if (!survey.StationArguments().empty()) {
    // Through the command line's own parser, as a user gives it.
    const std::vector<std::string>& arguments = survey.StationArguments();
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    const polar::station::CommandLine line = polar::station::ParseCommandLine(args);
    Check(line.action == polar::station::Action::kRun && line.files.empty(), "a --station line refused");
    plain.has_station = options.has_station = true;
    plain.station = options.station = line.options.station;
  }
  const MemoryRun by_gsi = polar::station::RunInMemory(plain, gsi, known);
  const MemoryRun by_station = polar::station::RunInMemory(plain, station);
  Check(by_gsi.points == by_station.points, "the GSI file's points differ from the station file's");
  Check(by_gsi.status == by_station.status, "the GSI file's status differs from the station file's");
  // The list's report line comes first, going on indented where it passes 80 columns.
  Check(by_gsi.report.starts_with("list k.txt: "), "the list's report line missing");
  std::string_view gsi_report = by_gsi.report;
  while (gsi_report.starts_with("list ") || gsi_report.starts_with("  ")) {
    gsi_report.remove_prefix(gsi_report.find('\n') + 1);
  }
  if (!survey.Repeated()) {
    Check(gsi_report == by_station.report, "the GSI file's report differs from the station file's");
    Check(polar::station::RunInMemory(options, gsi, known).points == by_station.points,
          "a spread limit refused an id sighted once");
  }
  return 0;
}
