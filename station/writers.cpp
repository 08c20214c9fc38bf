#include "station/writers.hpp"

#include "numtext/double_to_text.hpp"

namespace polar::station {

namespace {

constexpr std::size_t kIdColumn = 12;
// A reference's id with its blanks takes 19 bytes, so that each number ends under the last letter
// of its name in the header line.
constexpr std::size_t kReferenceColumn = 19;

// A number right-aligned in a column of `width` bytes, one blank before it at least: a value wider
// than its column (a residual of a badly wrong direction, say) must not run into the one before.
void WriteColumn(TextSink& out, double value, int width, int decimals) {
  out.Write(" ");
  WriteFixed(out, value, width - 1, decimals);
}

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

void WriteCount(TextSink& out, std::size_t count) {
  WriteFixed(out, static_cast<double>(count), 0, 0);
  out.Write(count == 1 ? " reference" : " references");
}

}  // namespace

void WritePointText(TextSink& out, std::string_view id, double X, double Y) {
  WritePadded(out, id, kIdColumn);
  out.Write(" ");
  WriteFixed(out, X, 14, 3);
  out.Write(" ");
  WriteFixed(out, Y, 14, 3);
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

void WriteReportBlock(TextSink& out, std::string_view station, Orientation how, double mean,
                      std::span<const TakenReference> refs) {
  constexpr std::string_view kHow[] = {", plain mean\n", ", mean weighted by distance\n", ", oriented in the field\n"};
  out.Write("station ");
  out.Write(station);
  out.Write(": ");
  WriteCount(out, refs.size());
  out.Write(kHow[static_cast<std::size_t>(how)]);
  if (!refs.empty()) {
    out.Write("  ref                  distance       azimuth   orientation   residual   deviation\n");
  }
  for (const TakenReference& ref : refs) {
    out.Write("  ");
    WritePadded(out, ref.id, kReferenceColumn);
    // The id keeps a blank after it already.
    WriteFixed(out, ref.sight->distance, 10, 3);
    WriteColumn(out, ref.sight->azimuth, 14, 4);
    WriteColumn(out, ref.sight->orientation, 14, 4);
    WriteColumn(out, ref.residual.cc, 8, 1);
    out.Write(" cc");
    WriteColumn(out, ref.residual.linear_mm, 9, 1);
    out.Write(" mm\n");
  }
  if (how == Orientation::kInTheField) {
    out.Write("  orientation 0 given");
    if (refs.empty()) {
      out.Write(", no reference to check\n");
      return;
    }
  } else {
    out.Write("  mean ");
    WriteFixed(out, mean, 0, 4);
    if (refs.size() == 1) {
      out.Write(", 1 reference, unchecked: a single reference\n");
      return;
    }
  }
  out.Write(", ");
  WriteCount(out, refs.size());
  out.Write(", largest residual ");
  WriteFixed(out, LargestResidual(refs).residual.cc, 0, 1);
  out.Write(" cc\n");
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

}  // namespace polar::station
