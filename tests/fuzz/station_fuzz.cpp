// Field books for polar-station in memory, two ways. The first byte chooses the options (the second
// the residual limit), and its top bit how the rest is read:
//   - as raw bytes, cut into two files: the run must end with status 0 or 1 and write only
//     well-formed lines;
//   - as a recipe for a field book of stations, references and points, some of them faulty, blanks,
//     line ends and comments varied, cut into files at line ends: then the points written must be
//     exactly those the book's numbers give, in its order, and the status what its refusals give.
//     A station of two references with the plain mean is computed by the dialog's own steps. For any
//     other count, or the weighted mean, the oracle is survey/station.hpp with WriteFixed, the calls
//     polar-station itself makes: SightReference is the dialog's azimuth and constant, PolarPoint its
//     new point, and MeanOrientation, for two references the dialog's mean bit for bit, has its own
//     unit tests. What this checks there is what polar-station adds: reading the records, keeping
//     each station's numbers with its points, refusing what it must, writing each point's digits.
// Where the residual limit is off, an odd second byte gives a list of design points to set out, in
// one of the known lists' dialects, now and then one of them on the book's first station: the run
// must then write a line for each design point and each station the book orients, in that order,
// and refuse the design points a station cannot set out (survey/stakeout.hpp's SetOut says which).
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "numtext/blanks.hpp"
#include "numtext/double_to_text.hpp"
#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "station/station.hpp"
#include "survey/stakeout.hpp"
#include "survey/station.hpp"
#include "survey/survey_values.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/station_checks.hpp"
#include "tests/support/memory_devices.hpp"

namespace {

using polar::ReferenceSight;
using polar::station::Format;
using polar::station::MemoryRun;
using polar::station::NamedInput;
using polar::station::Options;
using polar::testing::Check;
using polar::testing::CheckRunShape;
using polar::testing::Recipe;

// A number as typed, and whether it reads as a finite double, and which.
struct Number {
  std::string text;
  bool valid = false;
  double value = 0;
};

Number Typed(std::string text) {
  Number n;
  n.text = std::move(text);
  const polar::NumberResult result = polar::ParseNumber(n.text);
  n.value = static_cast<double>(result.value);
  n.valid = result.valid && std::isfinite(n.value);
  return n;
}

// Units with `places` decimals, as a surveyor writes them.
Number Fixed(long long units, int places) {
  const long long scale = places == 2 ? 100 : places == 3 ? 1000 : 10000;
  const long long whole = units < 0 ? -units : units;
  std::string fraction = std::to_string(whole % scale);
  fraction.insert(0, static_cast<std::size_t>(places) - fraction.size(), '0');
  return Typed((units < 0 ? "-" : "") + std::to_string(whole / scale) + "." + fraction);
}

// Now and then a value that no record may take: beyond the range, or not a number.
bool Faulty(Recipe& r, Number& n) {
  static constexpr const char* kFaults[] = {"1e309", "-1.797693134862315808e308", "1,5", "+", "2e", "12.5.", "7m"};
  if (r.Below(16) != 0) return false;
  n = Typed(kFaults[r.Below(std::size(kFaults))]);
  return true;
}

// A reference's value that is not a number or beyond the range refuses the station, as the dialog
// ends on it: the books give the references such values too.
constexpr bool kFaultyReferenceValues = true;

struct Station {
  std::string id;
  Number X, Y;
  bool far = false;  // on the line X = 1.79e308, where a new point can lie beyond the range
  std::vector<ReferenceSight> refs;
  int ref_records = 0;
  bool refused = false;  // a reference refused
  bool oriented = false;
  bool skipped = false;  // not oriented: its points are not computed
  double mean = 0;
};

struct Point {
  std::string station, id;
  double X, Y;
};

// A station the book orients, at its end.
struct OrientedStation {
  std::string id;
  Number X, Y;
};

// Writes the book's text and, record by record, what polar-station must make of it.
class Book {
 public:
  Book(Recipe& r, const Options& options) : r_(r), options_(options) {}

  void Write() {
    StationRecord();
    while (!r_.Done()) {
      const unsigned kind = r_.Below(16);
      if (kind < 2) {
        CloseStation();
        StationRecord();
      } else if (kind < 6) {
        ReferenceRecord();
      } else if (kind < 14) {
        PointRecord();
      } else if (kind == 14) {
        LineEnd();  // an empty line, or a comment alone
      } else {
        Record({"observe", "12", "34"});  // unknown: refused, nothing else changes
        LineEnd();
        refused_ = true;
      }
    }
    CloseStation();
  }

  // Whether polar-station must refuse anything of the book: its exit status.
  [[nodiscard]] bool Refused() const { return refused_; }

  [[nodiscard]] const std::string& Text() const { return text_; }
  [[nodiscard]] const std::vector<std::size_t>& LineEnds() const { return line_ends_; }
  [[nodiscard]] const std::vector<Point>& Points() const { return points_; }
  [[nodiscard]] const std::vector<OrientedStation>& Oriented() const { return oriented_; }
  // The first station's coordinates, as typed.
  [[nodiscard]] const Number& FirstX() const { return first_X_; }
  [[nodiscard]] const Number& FirstY() const { return first_Y_; }

 private:
  void Record(const std::vector<std::string>& fields) {
    static constexpr std::string_view kBlanks[] = {" ", " ", "\t", "   ", " \x01", "\r", std::string_view("\0", 1)};
    if (r_.Below(8) == 0) text_ += kBlanks[r_.Below(std::size(kBlanks))];
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text_ += kBlanks[r_.Below(std::size(kBlanks))];
      text_ += fields[i];
    }
  }
  void LineEnd() {
    if (r_.Below(8) == 0) text_ += " # noted";
    text_ += r_.Below(4) == 0 ? "\r\n" : "\n";
    line_ends_.push_back(text_.size());
  }

  void StationRecord() {
    station_ = Station{};
    station_.id = "S" + std::to_string(++stations_);
    station_.far = r_.Below(8) == 0;
    station_.X = station_.far ? Typed(r_.Below(2) == 0 ? "1.79e308" : "-1.79e308")
                              : Fixed(500000000 + static_cast<long long>(r_.Next() * 65536 + r_.Next() * 256), 2);
    station_.Y = Fixed(400000000 + static_cast<long long>(r_.Next() * 65536 + r_.Next() * 256), 2);
    if (stations_ == 1) first_X_ = station_.X, first_Y_ = station_.Y;
    if (r_.Below(4) == 0) {
      Record({"station", station_.id, station_.X.text, station_.Y.text, "i=1.55", "h=250.125"});
    } else {
      Record({"station", station_.id, station_.X.text, station_.Y.text});
    }
    LineEnd();
  }

  void ReferenceRecord() {
    Number X, Y, direction;
    const unsigned where = r_.Below(16);
    const auto offset = [&] { return static_cast<long long>(r_.Next()) * 1000 - 128000 + r_.Below(100); };
    if (where == 0) {
      X = Typed(station_.X.text), Y = Typed(station_.Y.text);  // on the station
    } else if (where == 1 && station_.far) {
      X = Typed(station_.X.value > 0 ? "-1.79e308" : "1.79e308"), Y = station_.Y;  // the difference overflows
    } else {
      X = station_.far ? station_.X : Fixed(static_cast<long long>(station_.X.value * 100) + offset(), 2);
      Y = Fixed(static_cast<long long>(station_.Y.value * 100) + offset(), 2);
    }
    direction = Fixed(static_cast<long long>(r_.Next() * 15625 + r_.Next() * 61), 4);
    if (kFaultyReferenceValues && !Faulty(r_, X) && !Faulty(r_, Y)) Faulty(r_, direction);
    const std::string id = "R" + std::to_string(++station_.ref_records);
    if (r_.Below(4) == 0) {
      Record({"ref", id, X.text, Y.text, direction.text, "h=251", "t=1.8", "s=141.5", "z=99.5"});
    } else {
      Record({"ref", id, X.text, Y.text, direction.text});
    }
    LineEnd();
    // After the station's first point a reference is refused on its own; the station goes on.
    if (station_.oriented || station_.skipped || !X.valid || !Y.valid || !direction.valid) {
      station_.refused = station_.refused || !(station_.oriented || station_.skipped);
      refused_ = true;
      return;
    }
    ReferenceSight ref;
    ref.X = X.value;
    ref.Y = Y.value;
    ref.direction = direction.value;
    try {
      std::feclearexcept(FE_ALL_EXCEPT);
      polar::SightReference(station_.X.value, station_.Y.value, ref);
      station_.refs.push_back(ref);
    } catch (const polar::EMathError&) {
      station_.refused = true;
      refused_ = true;
    }
  }

  // A station without points is oriented at its end.
  void EndStation() {
    if (!station_.oriented && !station_.skipped) Orient();
  }
  void CloseStation() {
    EndStation();
    if (station_.oriented) oriented_.push_back({station_.id, station_.X, station_.Y});
  }

  // The station's orientation at its first point, as polar-station makes it.
  void Orient() {
    if (station_.refs.empty() || station_.refused) {
      station_.skipped = true;
      refused_ = true;
      return;
    }
    if (station_.refs.size() == 2 && !options_.weighted) {
      // The dialog's own steps give the mean of two references.
      polar::SurveyValues v = TwoReferences(0, 0);
      polar::NewPoint(v);
      station_.mean = v.o;
    } else {
      station_.mean = polar::MeanOrientation(station_.refs, options_.weighted);
    }
    if (options_.limited) {
      for (const ReferenceSight& ref : station_.refs) {
        if (std::fabs(polar::OrientationResidual(ref, station_.mean).cc) > options_.max_residual_cc) {
          station_.skipped = true;
          refused_ = true;
        }
      }
    }
    station_.oriented = !station_.skipped;
  }

  polar::SurveyValues TwoReferences(double rP, double d) const {
    polar::SurveyValues v;
    v.Xs = station_.X.value;
    v.Ys = station_.Y.value;
    v.XA = station_.refs[0].X;
    v.YA = station_.refs[0].Y;
    polar::AzimuthOfA(v);
    v.rA = station_.refs[0].direction;
    polar::OrientationOfA(v);
    v.XB = station_.refs[1].X;
    v.YB = station_.refs[1].Y;
    polar::AzimuthOfB(v);
    v.rB = station_.refs[1].direction;
    polar::OrientationOfB(v);
    v.rP = rP;
    v.d = d;
    return v;
  }

  void PointRecord() {
    const long long direction_units = static_cast<long long>(r_.Next() * 15625 + r_.Next() * 61);
    Number direction = Fixed(direction_units, 4);
    const bool far = station_.far && r_.Below(2) == 0;
    Number distance = far ? Typed("1e308") : Fixed(1000 + static_cast<long long>(r_.Next() * 7800 + r_.Next() * 30), 3);
    // What a field book holds besides, now and then: a zenith angle and a target height after the
    // distance, or a slope distance and a zenith angle in its place, on face I or face II (the
    // direction a half turn on, the zenith angle the full turn less it: the same sight), or a key
    // no point takes.
    // A slope distance of 1e308 gives a height beyond the range of a double where the station has
    // one, which refuses the point: the book, which computes no height, gives such a distance
    // horizontally only.
    const unsigned drawn = r_.Below(8);
    const unsigned form = far && (drawn == 5 || drawn == 6) ? 0 : drawn;
    const long long zenith_units = 1 + static_cast<long long>(r_.Next() * 7812 + r_.Next() * 30);  // (0, 200]
    const Number zenith = Fixed(zenith_units, 4);
    std::vector<std::string> keys;
    std::string direction_text = direction.text;
    std::string distance_text = distance.text;
    bool keyed_fault = false;
    if (form == 4) {
      keys = {"z=" + zenith.text, "t=1.5", "code=c" + std::to_string(points_seen_)};
    } else if (form == 5 || form == 6) {
      if (distance.valid) distance.value = polar::HorizontalDistance(distance.value, zenith.value);
      keys = {"s=" + distance_text, "z=" + zenith.text};
      distance_text.clear();
      if (form == 6) {
        direction_text =
            Fixed(direction_units < 2000000 ? direction_units + 2000000 : direction_units - 2000000, 4).text;
        keys[1] = "z=" + Fixed(4000000 - zenith_units, 4).text;
      }
    } else if (form == 7) {
      keys = {"q=1"};
      keyed_fault = true;
    }
    if (!Faulty(r_, direction)) Faulty(r_, distance);
    // Ids of every kind a CSV field must quote, and now and then one too long to take.
    static constexpr const char* kShapes[] = {"", "", "", "p", "a,b", "q\"t", "\xc5\x81"};
    std::string id = kShapes[r_.Below(std::size(kShapes))] + std::to_string(++points_seen_);
    const bool too_long = r_.Below(32) == 0;
    if (too_long) id += std::string(64, 'x');
    // A fault the book put in replaces the text the keys' form gave.
    if (!direction.valid) direction_text = direction.text;
    if (!distance.valid && distance_text.empty()) {
      keys[0] = "s=" + distance.text;
    } else if (!distance.valid) {
      distance_text = distance.text;
    }
    std::vector<std::string> fields = {"point", id, direction_text};
    if (!distance_text.empty()) fields.push_back(distance_text);
    fields.insert(fields.end(), keys.begin(), keys.end());
    Record(fields);
    LineEnd();
    // A refused record takes no part: the first point that orients the station is the first one read.
    if (too_long || !direction.valid || !distance.valid || keyed_fault) {
      refused_ = true;
      return;
    }
    EndStation();
    if (!station_.oriented) return;
    try {
      std::feclearexcept(FE_ALL_EXCEPT);
      Point p{station_.id, id, 0, 0};
      if (station_.refs.size() == 2 && !options_.weighted) {
        polar::SurveyValues v = TwoReferences(direction.value, distance.value);
        polar::NewPoint(v);
        p.X = v.XP;
        p.Y = v.YP;
      } else {
        polar::PolarPoint(station_.mean, direction.value, distance.value, station_.X.value, station_.Y.value, p.X, p.Y);
      }
      points_.push_back(p);
    } catch (const polar::EMathError&) {
      refused_ = true;  // beyond the range of a double
    }
  }

  Recipe& r_;
  const Options& options_;
  std::string text_;
  std::vector<std::size_t> line_ends_;
  Station station_;
  int stations_ = 0;
  int points_seen_ = 0;
  std::vector<Point> points_;
  std::vector<OrientedStation> oriented_;
  Number first_X_, first_Y_;
  bool refused_ = false;
};

// A list of design points drawn from `second`: up to seven, D0 to D6, across the book's stations,
// by position split by blanks, under a CSV header with heights, or split by semicolons with decimal
// commas; with bit 6, D0 on the first station.
struct DesignPoint {
  std::string id;
  Number X, Y;
};
struct DesignList {
  std::string text;
  std::vector<DesignPoint> points;
};

DesignList MakeDesignList(unsigned second, const Number& first_X, const Number& first_Y) {
  DesignList list;
  const unsigned dialect = (second >> 4U) % 3;
  if (dialect == 1) list.text = "id,X,Y,H\n";
  if (dialect == 2) list.text = "Nr;N;E\n";
  const auto written = [&](std::string text) {
    if (dialect == 2) std::replace(text.begin(), text.end(), '.', ',');
    return text;
  };
  for (unsigned k = 0; k < (second >> 1U) % 8; ++k) {
    DesignPoint point{"D" + std::to_string(k), Fixed(500000000 + static_cast<long long>(k) * 2345678, 2),
                      Fixed(400000000 + static_cast<long long>(k) * 1234567, 2)};
    if (k == 0 && (second & 0x40U) != 0) point.X = first_X, point.Y = first_Y;
    const std::string_view delimiter = dialect == 0 ? " " : dialect == 1 ? "," : ";";
    list.text +=
        point.id + std::string(delimiter) + written(point.X.text) + std::string(delimiter) + written(point.Y.text);
    if (dialect == 1) list.text += k % 2 == 0 ? ",101.25" : ",";
    list.text += "\n";
    list.points.push_back(point);
  }
  return list;
}

// The station and the id of each line set out, "S1 D0", in order.
std::vector<std::string> SetOutIds(std::string_view lines, Format format) {
  std::vector<std::string> ids;
  if (format == Format::kCsv) lines.remove_prefix(std::min(lines.find('\n') + 1, lines.size()));
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    std::string_view line = lines.substr(0, end);
    std::string station;
    std::string id;
    if (format == Format::kCsv) {
      station = line.substr(0, line.find(','));
      line.remove_prefix(std::min(station.size() + 1, line.size()));
      id = line.substr(0, line.find(','));
    } else {
      station = line.substr(0, polar::CountTokenBytes(line));
      line.remove_prefix(station.size());
      line.remove_prefix(polar::CountBlanks(line));
      id = line.substr(0, polar::CountTokenBytes(line));
    }
    ids.push_back(station + " " + id);
    lines.remove_prefix(std::min(end + 1, lines.size()));
  }
  return ids;
}

// A field of a CSV line, quoted where it must be.
std::string CsvField(std::string_view field) {
  if (field.find_first_of("\",") == std::string_view::npos) return std::string(field);
  std::string quoted = "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string ExpectedPoints(const std::vector<Point>& points, Format format) {
  polar::StringSink out;
  if (format == Format::kCsv) out.Write("station,id,X,Y\r\n");
  for (const Point& p : points) {
    if (format == Format::kCsv) {
      out.Write(CsvField(p.station) + "," + CsvField(p.id) + ",");
      polar::WriteFixed(out, p.X, 0, 3);
      out.Write(",");
      polar::WriteFixed(out, p.Y, 0, 3);
      out.Write("\r\n");
    } else {
      out.Write(p.id);
      out.WriteRepeated(' ', p.id.size() < 12 ? 12 - p.id.size() : 1);
      out.Write(" ");
      polar::WriteFixed(out, p.X, 14, 3);
      out.Write(" ");
      polar::WriteFixed(out, p.Y, 14, 3);
      out.Write("\n");
    }
  }
  return out.Text();
}

// Whether an input of the book holds a record line, refused or not: an input without one, nothing
// but empty and comment lines or no byte at all, gives no station, and is told so.
bool HoldsARecord(std::string_view input) {
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    const std::size_t first = polar::CountBlanks(line);
    if (first < line.size() && line[first] != '#') return true;
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  polar::testing::FuzzInput input = polar::testing::ReadFuzzInput(data, size);
  const unsigned head = input.head;
  Options& options = input.options;
  options.limited = (head & 4U) != 0;
  options.max_residual_cc = input.limit_cc;
  const bool book = (head & 0x80U) != 0;
  const bool stakeout = !options.limited && (input.second & 1U) != 0;
  Recipe recipe(input.rest);
  DesignList design;
  std::vector<std::string> expected_set_out;

  std::string text;
  std::vector<NamedInput> inputs;
  std::vector<Point> expected;
  bool refused = false;
  if (book) {
    polar::SetFloatEnvironment();
    Book b(recipe, options);
    b.Write();
    text = b.Text();
    expected = b.Points();
    refused = b.Refused();
    // Cut into files at line ends: the second file starts at one of them, the third at a later one.
    const std::vector<std::size_t>& ends = b.LineEnds();
    const std::size_t first = ends[(head >> 3U) % ends.size()];
    const std::size_t second = ends[std::min(ends.size() - 1, (head >> 3U) % ends.size() + (head >> 5U) % 4)];
    inputs = {{"one", std::string_view(text).substr(0, first)},
              {"two", std::string_view(text).substr(first, second - first)},
              {"three", std::string_view(text).substr(second)}};
    for (const NamedInput& in : inputs) refused = refused || !HoldsARecord(in.bytes);
    if (stakeout) {
      design = MakeDesignList(input.second, b.FirstX(), b.FirstY());
      for (const OrientedStation& station : b.Oriented()) {
        for (const DesignPoint& point : design.points) {
          try {
            std::feclearexcept(FE_ALL_EXCEPT);
            polar::SetOut(station.X.value, station.Y.value, 0, point.X.value, point.Y.value);
            expected_set_out.push_back(station.id + " " + point.id);
          } catch (const polar::EMathError&) {
            refused = true;  // on the station, or beyond the range of a double
          }
        }
      }
    }
  } else {
    text = input.rest;
    const std::size_t first = text.size() * ((head >> 3U) % 4) / 4;
    inputs = {{"-", std::string_view(text).substr(0, first)}, {"more", std::string_view(text).substr(first)}};
    if (stakeout) design = MakeDesignList(input.second, Typed("1"), Typed("2"));
  }

  std::vector<NamedInput> lists;
  if (stakeout) lists.push_back({"d.txt", design.text});
  const MemoryRun run = polar::station::RunInMemory(options, inputs, {}, lists);
  CheckRunShape(run, options.format, text.size() + design.text.size(), stakeout);
  if (book && stakeout) {
    Check(SetOutIds(run.points, options.format) == expected_set_out,
          "the design points set out differ from the book's oriented stations");
    Check(run.status == (refused ? 1 : 0), "the status differs from what the book's refusals give");
  } else if (book) {
    // The book computes X and Y; its heights and codes are the GSI target's to compare.
    Check(polar::testing::PlanePoints(run.points, options.format) == ExpectedPoints(expected, options.format),
          "the points differ from the book's");
    // Heights and codes after a first station without them are not written, and the run fails:
    // the book does not model heights, so their message stands for it.
    const bool dropped =
        run.errors.find(": heights and codes not written, as the first station had none\n") != std::string::npos;
    Check(run.status == (refused || dropped ? 1 : 0), "the status differs from what the book's refusals give");
  }
  return 0;
}
