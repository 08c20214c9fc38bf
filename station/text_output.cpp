#include "station/text_output.hpp"

#include <algorithm>
#include <string>

#include "numtext/double_to_text.hpp"
#include "station/messages.hpp"
#include "station/writers.hpp"

namespace polar::station {

namespace {

// Why its references do not fix a free station, as its message says it.
std::string_view FreeFaultText(FreeStationFault fault) {
  switch (fault) {
    case FreeStationFault::kNone: break;
    case FreeStationFault::kTooFew: return "too few references to fix it: 3, or 2 with distances";
    case FreeStationFault::kCollinear: return "its references on one line";
    case FreeStationFault::kDangerCircle: return "on or near the circle through its references";
    case FreeStationFault::kIllConditioned: return "its references too weak a figure to fix it";
    case FreeStationFault::kNoConvergence: return "its adjustment did not converge";
    case FreeStationFault::kOverflow: return "beyond the range of a double";
    case FreeStationFault::kReferenceOnStation: return "a reference on the station";
    case FreeStationFault::kInvalidPrecision: return "a distance's standard deviation not above 0";
  }
  return "";
}

// Why a station was not oriented, as its message says it.
std::string CauseText(const StationRefused& station) {
  switch (station.cause) {
    case StationCause::kRecordRefused: return "its record refused";
    case StationCause::kReferenceRefused: return "a reference refused";
    case StationCause::kNoReference: return "no reference";
    case StationCause::kOrientedByInstrument:
      return "no reference, but the instrument oriented it (word 25): --oriented takes its directions as azimuths";
    case StationCause::kFreeStationRefused:
      return "a free station (neither known nor computed), " + std::string(FreeFaultText(station.free_fault));
    case StationCause::kDistanceOverLimit:
      return "distance residual " + ResidualText(*station.reference->distance_residual_mm) + " mm of reference " +
             std::string(station.reference->id) + " over the limit " + FixedText(station.limit_mm, 1) + " mm";
    case StationCause::kResidualOverLimit: break;
  }
  return "residual " + ResidualText(station.reference->residual.cc) + " cc of reference " +
         std::string(station.reference->id) + " over the limit " + FixedText(station.limit_cc, 1) + " cc";
}

}  // namespace

TextOutput::TextOutput(const Options& options, const Outputs& outputs, bool stakeout)
    : buffers_(std::make_unique<char[]>(3 * kCapacity)),
      points_(outputs.points, {buffers_.get(), kCapacity}),
      errors_(outputs.errors, {buffers_.get() + kCapacity, kCapacity}),
      report_(outputs.report != nullptr
                  ? report_file_.emplace(*outputs.report, std::span(buffers_.get() + 2 * kCapacity, kCapacity))
                  : errors_),
      report_name_(outputs.report_name),
      stakeout_csv_(stakeout && options.format != Format::kText) {
  if (!stakeout) point_output_.emplace(options.format, points_);
}

void TextOutput::OnStationOriented(const StationOriented& station) {
  WriteReportBlock(held_, station);
}

void TextOutput::OnPointComputed(const PointComputed& point) {
  if (!point_output_) return;
  point_output_->Take(point);
  if (point_output_->TakeDroppedNotice()) {
    WriteMessage(Message("point " + std::string(point.id) + " of station " + std::string(point.station) +
                         " on: heights and codes not written, as the first station had none"));
  }
}

void TextOutput::OnStationEnded(std::string_view /*station*/) {
  if (point_output_) point_output_->StationEnded();
  WriteHeldReport();
}

void TextOutput::OnDesignPointsRead(std::span<const DesignPoint> points) {
  design_heights_ = std::any_of(points.begin(), points.end(), [](const DesignPoint& p) { return p.at.height; });
  if (stakeout_csv_) points_.Write(design_heights_ ? kStakeoutCsvHeightsHeader : kStakeoutCsvHeader);
}

void TextOutput::OnDesignPointSetOut(const DesignPointSetOut& point) {
  if (stakeout_csv_) {
    WriteSetOutCsv(points_, point, design_heights_);
    points_.EndLine("\r\n");
  } else {
    WriteSetOutText(points_, point);
    points_.EndLine("\n");
  }
}

void TextOutput::OnRepeatedSights(std::string_view station, std::span<const RepeatedSight> repeated) {
  WriteSpreadBlock(held_, station, repeated);
}

void TextOutput::OnStationRefused(const StationRefused& station) {
  const std::string points = FixedText(static_cast<double>(station.skipped), 0) +
                             (station.skipped == 1 ? " point skipped" : " points skipped");
  WriteMessage(Message(station.file, station.line,
                       "station " + std::string(station.id) + " not oriented: " + CauseText(station) + "; " + points));
}

void TextOutput::OnHeightsRefused(const HeightsRefused& station) {
  const std::string points = FixedText(static_cast<double>(station.without_height), 0) +
                             (station.without_height == 1 ? " point without height" : " points without height");
  WriteMessage(Message(station.file, station.line,
                       "station " + std::string(station.id) + " heights refused: height residual " +
                           ResidualText(station.reference->height->residual_mm) + " mm of reference " +
                           std::string(station.reference->id) + " over the limit " + FixedText(station.limit_mm, 1) +
                           " mm; " + points));
}

void TextOutput::OnLineRefused(const LineRefused& line) {
  WriteMessage(Message(line.file, line.line, line.reason));
}

void TextOutput::OnNoStation(std::string_view input) {
  WriteMessage(Message(input, "no station in it"));
}

void TextOutput::OnInputFailed(std::string_view name, IoResult result) {
  char buffer[32];
  WriteMessage(Message(name, result.Message(buffer)));
}

void TextOutput::OnInputIsDirectory(std::string_view name) {
  WriteMessage(Message(name, kIsADirectory));
}

void TextOutput::OnKnownListRead(const KnownListRead& list) {
  WriteKnownListReport(report_, list);
  report_.EndLine("");
}

void TextOutput::Finish() {
  if (point_output_) point_output_->Finish();
  points_.Flush();
  report_.Flush();
  Check();
  errors_.Flush();
}

void TextOutput::Failed(const WriteFailed& failure) {
  WriteHeldReport();
  if (point_output_) point_output_->Finish();
  points_.Flush();
  report_.Flush();
  char buffer[32];
  WriteMessage(Message(failure.stream, failure.result.Message(buffer)));
  errors_.Flush();
}

void TextOutput::Check() {
  if (points_.Pending().Failed()) throw WriteFailed{"standard output", points_.Pending()};
  if (report_file_ && report_.Pending().Failed()) throw WriteFailed{report_name_, report_.Pending()};
}

// A station's report goes out at its end, after its points: where it goes to a terminal at once,
// the points held so far go out before it, so that the screen shows them first.
void TextOutput::WriteHeldReport() {
  if (held_.Text().empty()) return;
  if (report_.IsTerminal()) points_.Flush();
  report_.Write(held_.Text());
  report_.EndLine("");  // the blocks' lines have their ends: on a terminal they go out now
  held_ = StringSink();
}

void TextOutput::WriteMessage(std::string_view message) {
  errors_.Write(message);
  errors_.EndLine("\n");
}

}  // namespace polar::station
