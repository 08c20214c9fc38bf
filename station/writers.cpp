#include "station/writers.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "numtext/double_to_text.hpp"

namespace polar::station {

namespace {

constexpr std::size_t kIdColumn = 12;
// The text format's columns of X and Y, and the longest id whose line is built in one piece: a
// record's.
constexpr int kCoordinateWidth = 14;
constexpr std::size_t kMaxLineId = 64;
// A reference's id with its blanks takes 19 bytes, so that each number ends under the last letter
// of its name in the header line.
constexpr std::size_t kReferenceColumn = 19;

// The id, then blanks up to `column` bytes, one blank at least.
void WritePadded(TextSink& out, std::string_view id, std::size_t column) {
  out.Write(id);
  out.WriteRepeated(' ', id.size() < column ? column - id.size() : 1);
}

// A CSV field, quoted when it holds a quote or a comma (the quotes inside doubled).
void WriteCsvField(TextSink& out, std::string_view field) {
  if (field.find_first_of("\",") == std::string_view::npos) {
    out.Write(field);
    return;
  }
  out.Write("\"");
  for (std::size_t quote; (quote = field.find('"')) != std::string_view::npos; field.remove_prefix(quote + 1)) {
    out.Write(field.substr(0, quote + 1));
    out.Write("\"");
  }
  out.Write(field);
  out.Write("\"");
}

// A number's text right-aligned in a column of `width` bytes, one blank before it at least: a value
// wider than its column (a residual of a badly wrong direction, say) must not run into the one before.
void WriteColumnText(TextSink& out, std::string_view text, std::size_t width) {
  out.WriteRepeated(' ', text.size() < width ? width - text.size() : 1);
  out.Write(text);
}

// A whole turn in steps of the report's four decimals: 400.0000 grads.
constexpr std::uint64_t kTurnSteps = 4000000;

// Where a station's or a reference's coordinates come from, when a station of the run computed
// them: "  the station from point 7, station 5001", "  reference 7 from point 7, station 5001".
void WriteComputedFrom(TextSink& out, std::string_view what, std::string_view id, std::string_view station) {
  if (station.empty()) return;
  out.Write("  ");
  out.Write(what);
  out.Write(" from point ");
  out.Write(id);
  out.Write(", station ");
  out.Write(station);
  out.Write("\n");
}

// The most of a column's name that the report of its list shows, in bytes, and how many of its
// ignored columns it names.
constexpr std::size_t kMaxColumnNameBytes = 16;
constexpr std::size_t kMaxIgnoredNamed = 3;
constexpr std::size_t kReportColumns = 80;

void AppendColumnName(std::string& text, std::string_view name) {
  text += '\'';
  text.append(name.substr(0, kMaxColumnNameBytes));
  text += '\'';
}

void WriteCount(TextSink& out, std::size_t count) {
  WriteFixed(out, static_cast<double>(count), 0, 0);
  out.Write(count == 1 ? " reference" : " references");
}

}  // namespace

std::string AngleText(double grads) {
  std::string text = FixedText(grads, 4);
  const bool negative = text.starts_with('-');
  // The digits with the point: anything else (an exponent, an infinity) is shown as written.
  const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
  if (digits.size() < 6 || digits[digits.size() - 5] != '.' ||
      digits.find_first_not_of("0123456789.") != std::string_view::npos) {
    return text;
  }
  std::uint64_t steps = 0;  // the digits' value modulo a whole turn, exactly
  for (const char c : digits) {
    if (c != '.') steps = (steps * 10 + static_cast<std::uint64_t>(c - '0')) % kTurnSteps;
  }
  if (negative && steps != 0) steps = kTurnSteps - steps;
  const std::string fraction = std::to_string(steps % 10000);
  return std::to_string(steps / 10000) + "." + std::string(4 - fraction.size(), '0') + fraction;
}

std::string ResidualText(double value) {
  std::string text = FixedText(value, 1);
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

char* PointTextLine(char* at, std::string_view id, double X, double Y) {
  static_assert(kPointLineRoom >= kMaxLineId + 2 + kFixedThreeBytes + 1 + kCoordinateWidth + kFixedThreeRoom,
                "the id, its blanks, X and its blank, and Y with the room its text needs beyond its width");
  if (id.size() > kMaxLineId) return nullptr;
  std::memcpy(at, id.data(), id.size());
  char* p = at + id.size();
  const std::size_t blanks = (id.size() < kIdColumn ? kIdColumn - id.size() : 1) + 1;
  std::memset(p, ' ', blanks);
  p = FixedThreeText(p + blanks, X, kCoordinateWidth);
  if (p == nullptr) return nullptr;
  *p++ = ' ';
  return FixedThreeText(p, Y, kCoordinateWidth);
}

void WritePointText(TextSink& out, std::string_view id, double X, double Y) {
  // The line in one piece where it can be built so; otherwise, nothing written yet, piece by piece.
  char line[kPointLineRoom];
  if (const char* const end = PointTextLine(line, id, X, Y)) {
    out.Write(std::string_view(line, static_cast<std::size_t>(end - line)));
    return;
  }
  WritePadded(out, id, kIdColumn);
  out.Write(" ");
  WriteFixed(out, X, kCoordinateWidth, 3);
  out.Write(" ");
  WriteFixed(out, Y, kCoordinateWidth, 3);
}

void WritePointCsv(TextSink& out, std::string_view station, std::string_view id, double X, double Y) {
  WriteCsvField(out, station);
  out.Write(",");
  WriteCsvField(out, id);
  out.Write(",");
  WriteFixed(out, X, 0, 3);
  out.Write(",");
  WriteFixed(out, Y, 0, 3);
}

void WriteHeightText(TextSink& out, const std::optional<double>& H, std::string_view code) {
  if (H) {
    out.Write(" ");
    WriteFixed(out, *H, 14, 3);
  } else if (!code.empty()) {
    out.WriteRepeated(' ', 15);
  }
  if (code.empty()) return;
  out.Write(" ");
  out.Write(code);
}

void WriteHeightCsv(TextSink& out, const std::optional<double>& H, std::string_view code) {
  out.Write(",");
  if (H) WriteFixed(out, *H, 0, 3);
  out.Write(",");
  WriteCsvField(out, code);
}

void WriteSetOutText(TextSink& out, const DesignPointSetOut& point) {
  WritePadded(out, point.station, kIdColumn);
  WritePadded(out, point.id, kIdColumn);
  WriteColumnText(out, AngleText(point.azimuth), 10);
  WriteColumnText(out, AngleText(point.direction), 10);
  out.Write(" ");
  WriteFixed(out, point.distance, 11, 3);
  if (!point.height) return;
  out.Write(" ");
  WriteFixed(out, *point.height, 11, 3);
  out.Write(" ");
  WriteFixed(out, point.over_instrument, 9, 3);
}

void WriteSetOutCsv(TextSink& out, const DesignPointSetOut& point, bool heights) {
  WriteCsvField(out, point.station);
  out.Write(",");
  WriteCsvField(out, point.id);
  out.Write(",");
  out.Write(AngleText(point.azimuth));
  out.Write(",");
  out.Write(AngleText(point.direction));
  out.Write(",");
  WriteFixed(out, point.distance, 0, 3);
  if (!heights) return;
  out.Write(",");
  if (point.height) WriteFixed(out, *point.height, 0, 3);
  out.Write(",");
  if (point.height) WriteFixed(out, point.over_instrument, 0, 3);
}

void WritePointPnezd(TextSink& out, std::string_view id, double X, double Y, const std::optional<double>& H,
                     std::string_view code) {
  WriteCsvField(out, id);
  out.Write(",");
  WriteFixed(out, X, 0, 3);
  out.Write(",");
  WriteFixed(out, Y, 0, 3);
  WriteHeightCsv(out, H, code);
}

std::string DxfLayer(std::string_view code) {
  constexpr std::size_t kMaxLayerBytes = 31;
  if (code.empty()) return "0";
  std::string layer;
  for (const char c : code.substr(0, kMaxLayerBytes)) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '-' || c == '_';
    layer += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : kept ? c : '_';
  }
  return layer;
}

void WritePointDxf(TextSink& out, std::string_view id, double X, double Y, const std::optional<double>& H,
                   std::string_view code) {
  // The text's height in drawing units (metres): 0.5, legible at 1:500 and not over the next point.
  constexpr std::string_view kTextHeight = "0.5";
  const std::string layer = DxfLayer(code);
  // A DXF point is (x, y, z): the easting, the northing, the height (none: 0, the plane's).
  const auto place = [&] {
    out.Write("8\r\n");
    out.Write(layer);
    out.Write("\r\n10\r\n");
    WriteFixed(out, Y, 0, 3);
    out.Write("\r\n20\r\n");
    WriteFixed(out, X, 0, 3);
    out.Write("\r\n");
    if (H) {
      out.Write("30\r\n");
      WriteFixed(out, *H, 0, 3);
      out.Write("\r\n");
    }
  };
  out.Write("0\r\nPOINT\r\n");
  place();
  out.Write("0\r\nTEXT\r\n");
  place();
  out.Write("40\r\n");
  out.Write(kTextHeight);
  out.Write("\r\n1\r\n");
  out.Write(id);
  out.Write("\r\n");
}

namespace {

// A reference's line of its station's table: its distance and azimuth, its own orientation
// constant where `constant` (a free station's table has none), its residual and deviation, and a
// free station's distance residual where a distance was measured.
void WriteReferenceRow(TextSink& out, const TakenReference& ref, bool constant) {
  out.Write("  ");
  WritePadded(out, ref.id, kReferenceColumn);
  // The id keeps a blank after it already.
  WriteFixed(out, ref.sight->distance, 10, 3);
  WriteColumnText(out, AngleText(ref.sight->azimuth), 13);
  if (constant) WriteColumnText(out, AngleText(ref.sight->orientation), 13);
  WriteColumnText(out, ResidualText(ref.residual.cc), 8);
  out.Write(" cc");
  WriteColumnText(out, ResidualText(ref.residual.linear_mm), 9);
  out.Write(" mm");
  if (ref.distance_residual_mm) {
    WriteColumnText(out, ResidualText(*ref.distance_residual_mm), 9);
    out.Write(" mm");
  }
  out.Write("\n");
}

// A free station's part of the block, in place of the orientation's: its heading, its coordinates
// and orientation with their standard deviations, the references' table with their distance
// residuals, the largest residuals.
void WriteFreeStationLines(TextSink& out, const StationOriented& station) {
  const FreeStation& fix = *station.free;
  const std::span<const TakenReference> refs = station.references;
  out.Write("station ");
  out.Write(station.id);
  out.Write(": free station from ");
  WriteCount(out, refs.size());
  out.Write(", redundancy ");
  WriteFixed(out, fix.redundancy, 0, 0);
  out.Write("\n");
  for (const TakenReference& ref : refs) {
    WriteComputedFrom(out, "reference " + std::string(ref.id), ref.id, ref.computed_from);
  }
  out.Write("  X ");
  WriteFixed(out, fix.X, 0, 3);
  out.Write(" (sd ");
  WriteFixed(out, fix.sd_X_mm, 0, 1);
  out.Write(" mm), Y ");
  WriteFixed(out, fix.Y, 0, 3);
  out.Write(" (sd ");
  WriteFixed(out, fix.sd_Y_mm, 0, 1);
  out.Write(" mm)\n  orientation ");
  out.Write(AngleText(fix.orientation));
  out.Write(" (sd ");
  WriteFixed(out, fix.sd_orientation_cc, 0, 1);
  out.Write(" cc)");
  if (fix.sd0) {
    out.Write(", sd of unit weight ");
    WriteFixed(out, *fix.sd0, 0, 2);
  } else {
    out.Write(", unchecked: no redundancy");
  }
  out.Write("\n");
  if (station.free_scale) {
    out.Write("  scale ");
    WriteFixed(out, (fix.scale - 1) * 1e6, 0, 1);
    out.Write(" ppm (sd ");
    WriteFixed(out, fix.sd_scale_ppm, 0, 1);
    out.Write(" ppm)\n");
  }
  out.Write("  ref                  distance      azimuth   residual   deviation    distance\n");
  for (const TakenReference& ref : refs) WriteReferenceRow(out, ref, false);
  out.Write("  largest residual ");
  out.Write(ResidualText(LargestResidual(refs).residual.cc));
  out.Write(" cc");
  if (const TakenReference* largest = LargestDistanceResidual(refs); largest != nullptr) {
    out.Write(", largest distance residual ");
    out.Write(ResidualText(*largest->distance_residual_mm));
    out.Write(" mm");
  }
  out.Write("\n");
}

// The orientation's part of the block: its heading, the references' table, the mean's line.
void WriteOrientationLines(TextSink& out, const StationOriented& station) {
  if (station.free != nullptr) return WriteFreeStationLines(out, station);
  constexpr std::string_view kHow[] = {", plain mean\n", ", mean weighted by distance\n", ", oriented in the field\n"};
  const std::span<const TakenReference> refs = station.references;
  const Orientation how = station.how;
  out.Write("station ");
  out.Write(station.id);
  out.Write(": ");
  WriteCount(out, refs.size());
  out.Write(kHow[static_cast<std::size_t>(how)]);
  WriteComputedFrom(out, "the station", station.id, station.computed_from);
  for (const TakenReference& ref : refs) {
    WriteComputedFrom(out, "reference " + std::string(ref.id), ref.id, ref.computed_from);
  }
  if (!refs.empty()) {
    out.Write("  ref                  distance      azimuth  orientation   residual   deviation\n");
  }
  for (const TakenReference& ref : refs) WriteReferenceRow(out, ref, true);
  if (how == Orientation::kInTheField) {
    out.Write("  orientation 0 given");
    if (refs.empty()) {
      out.Write(", no reference to check\n");
      return;
    }
  } else {
    out.Write("  mean ");
    out.Write(AngleText(station.mean));
    if (refs.size() == 1) {
      out.Write(", 1 reference, unchecked: a single reference\n");
      return;
    }
  }
  out.Write(", ");
  WriteCount(out, refs.size());
  out.Write(", largest residual ");
  out.Write(ResidualText(LargestResidual(refs).residual.cc));
  out.Write(" cc\n");
}

// The height's part, where the station has one: the given height, or the references' table of
// the heights they give and the mean's line, as the orientation's.
void WriteHeightLines(TextSink& out, const StationOriented& station) {
  if (station.height_from == HeightSource::kNone) return;
  if (station.height_from == HeightSource::kGiven) {
    out.Write("  height ");
    WriteFixed(out, station.height, 0, 3);
    out.Write(" given\n");
    return;
  }
  std::size_t count = 0;
  out.Write("  ref                   known H    station H   residual\n");
  for (const TakenReference& ref : station.references) {
    if (!ref.height) continue;
    ++count;
    out.Write("  ");
    WritePadded(out, ref.id, kReferenceColumn);
    WriteFixed(out, ref.height->known, 10, 3);
    out.Write(" ");
    WriteFixed(out, ref.height->station, 12, 3);
    WriteColumnText(out, ResidualText(ref.height->residual_mm), 8);
    out.Write(" mm\n");
  }
  out.Write("  height ");
  WriteFixed(out, station.height, 0, 3);
  if (count == 1) {
    out.Write(", 1 reference, unchecked: a single reference\n");
    return;
  }
  out.Write(", ");
  WriteCount(out, count);
  out.Write(", largest residual ");
  out.Write(ResidualText(LargestHeightResidual(station.references)->height->residual_mm));
  out.Write(" mm\n");
}

}  // namespace

void WriteReportBlock(TextSink& out, const StationOriented& station) {
  WriteOrientationLines(out, station);
  WriteHeightLines(out, station);
}

void WriteSpreadBlock(TextSink& out, std::string_view station, std::span<const RepeatedSight> repeated) {
  out.Write("station ");
  out.Write(station);
  out.Write(": ");
  WriteFixed(out, static_cast<double>(repeated.size()), 0, 0);
  out.Write(repeated.size() == 1 ? " id sighted more than once\n" : " ids sighted more than once\n");
  out.Write("  id                   sights     spread    distance spread\n");
  for (const RepeatedSight& sight : repeated) {
    out.Write("  ");
    WritePadded(out, sight.id, kReferenceColumn);
    WriteFixed(out, static_cast<double>(sight.sights), 6, 0);
    WriteFixed(out, sight.direction_spread, 11, 1);
    out.Write(" cc");
    WriteFixed(out, sight.distance_spread, 16, 1);
    out.Write(" mm\n");
  }
}

void WriteKnownListReport(TextSink& out, const KnownListRead& list) {
  // Its parts, each with its punctuation: a line breaks between two where it would pass the report's
  // columns.
  std::vector<std::string> parts(1, "list " + std::string(list.file) + ": " +
                                        FixedText(static_cast<double>(list.points), 0) +
                                        (list.points == 1 ? " point" : " points"));
  if (list.layout == ListLayout::kGsi) parts.back() += " from GSI blocks";
  if (list.layout == ListLayout::kByPosition) parts.back() += "; no header, by position:";
  if (list.layout == ListLayout::kByHeader) parts.back() += ";";
  for (std::size_t i = 0; i < list.columns.size(); ++i) {
    std::string& part = parts.emplace_back(AxisName(list.columns[i].axis));
    if (list.layout == ListLayout::kByHeader) AppendColumnName(part += ' ', list.columns[i].name);
    if (i + 1 < list.columns.size()) part += ',';
  }
  if (!list.ignored.empty()) parts.back() += ";";
  for (std::size_t i = 0; i < list.ignored.size() && i < kMaxIgnoredNamed; ++i) {
    std::string& part = parts.emplace_back(i == 0 ? "ignored " : "");
    AppendColumnName(part, list.ignored[i]);
    if (i + 1 < list.ignored.size() && i + 1 < kMaxIgnoredNamed) part += ',';
  }
  if (list.ignored.size() > kMaxIgnoredNamed) {
    parts.push_back("and " + FixedText(static_cast<double>(list.ignored.size() - kMaxIgnoredNamed), 0) + " more");
  }
  std::size_t column = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && column + 1 + parts[i].size() > kReportColumns) {
      out.Write("\n  ");
      column = 2;
    } else if (i > 0) {
      out.Write(" ");
      ++column;
    }
    out.Write(parts[i]);
    column += parts[i].size();
  }
  out.Write("\n");
}

}  // namespace polar::station
