#include "station/point_output.hpp"

#include "station/writers.hpp"

namespace polar::station {

PointOutput::PointOutput(Format format, BufferedOutput& out) : format_(format), out_(out) {
  // Their columns are always the same: nothing to decide.
  if (format_ == Format::kPnezd || format_ == Format::kDxf) columns_ = Columns::kWithHeights;
  if (format_ == Format::kDxf) out_.Write(kDxfOpening);
}

void PointOutput::Take(const PointComputed& point) {
  if (columns_ == Columns::kUndecided) {
    held_.push_back({std::string(point.station), std::string(point.id), point.X, point.Y, point.H,
                     std::string(point.code), point.free_station});
    if (held_.size() == kMaxPointsHeld) Decide();
    return;
  }
  // A free station's mark is not data: without the code column it is in the report alone.
  if (columns_ == Columns::kPlain && (point.H || (!point.code.empty() && !point.free_station))) dropped_ = true;
  Write(point);
}

// A station that gave no point, a test setup or one refused, leaves the columns to the next.
void PointOutput::StationEnded() {
  if (columns_ == Columns::kUndecided && !held_.empty()) Decide();
}

void PointOutput::Finish() {
  if (columns_ == Columns::kUndecided) Decide();
  if (format_ == Format::kDxf) out_.Write(kDxfClosing);
}

bool PointOutput::TakeDroppedNotice() {
  if (!dropped_ || dropped_told_) return false;
  dropped_told_ = true;
  return true;
}

void PointOutput::Decide() {
  bool any = false;
  for (const HeldPoint& point : held_) any = any || point.H || !point.code.empty();
  columns_ = any ? Columns::kWithHeights : Columns::kPlain;
  if (format_ == Format::kCsv) out_.Write(any ? kCsvHeightsHeader : kCsvHeader);
  for (const HeldPoint& held : held_) {
    Write({held.station, held.id, 0, held.X, held.Y, held.H, held.code, held.free_station});
  }
  held_.clear();
  held_.shrink_to_fit();
}

void PointOutput::Write(const PointComputed& point) {
  const bool heights = columns_ == Columns::kWithHeights;
  switch (format_) {
    case Format::kText:
      // The line built in the output's own buffer where it has the room, and where the line can
      // be built so; or written piece by piece.
      if (char* const room = heights ? nullptr : out_.Room(kPointLineRoom + 1)) {
        if (char* const end = PointTextLine(room, point.id, point.X, point.Y)) {
          *end = '\n';
          out_.Commit(end + 1);
          out_.EndLine("");
          return;
        }
      }
      WritePointText(out_, point.id, point.X, point.Y);
      if (heights) WriteHeightText(out_, point.H, point.code);
      out_.EndLine("\n");
      return;
    case Format::kCsv:
      WritePointCsv(out_, point.station, point.id, point.X, point.Y);
      if (heights) WriteHeightCsv(out_, point.H, point.code);
      out_.EndLine("\r\n");
      return;
    case Format::kPnezd:
      WritePointPnezd(out_, point.id, point.X, point.Y, point.H, point.code);
      out_.EndLine("\r\n");
      return;
    case Format::kDxf:
      WritePointDxf(out_, point.id, point.X, point.Y, point.H, point.code);
      out_.EndLine("");
      return;
  }
}

}  // namespace polar::station
