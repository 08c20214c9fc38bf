/*
 * Turns the events of a run into text on three buffered sinks: points, messages and the
 * orientation report. Point events pass on through point_output_, or through the set-out writers
 * in a stakeout run, while refusals and failures become a RunMessage written at once by
 * WriteMessage. The report blocks of a station gather in held_ until OnStationEnded lets them out.
 * Write failures are looked for in Check, which throws WriteFailed; Failed then brings out what is
 * still held and adds the message of the failure.
 */
#include "station/text_output.hpp"

#include <algorithm>
#include <string>

#include "numtext/double_to_text.hpp"
#include "station/causes.hpp"
#include "station/writers.hpp"

namespace polar::station {

namespace {

// Why its references do not fix a free station: a fault of kStationRefused.
Cause FreeFaultCause(FreeStationFault fault) {
  // StationRun refuses a free station only with a fault other than kNone, so kNone shares the
  // final return with kTooFew merely to complete the switch.
  switch (fault) {
    case FreeStationFault::kNone:
    case FreeStationFault::kTooFew: break;
    case FreeStationFault::kCollinear: return Cause::kFreeCollinear;
    case FreeStationFault::kDangerCircle: return Cause::kFreeDangerCircle;
    case FreeStationFault::kIllConditioned: return Cause::kFreeIllConditioned;
    case FreeStationFault::kNoConvergence: return Cause::kFreeNoConvergence;
    case FreeStationFault::kOverflow: return Cause::kFreeOverflow;
    case FreeStationFault::kReferenceOnStation: return Cause::kFreeReferenceOnStation;
    case FreeStationFault::kInvalidPrecision: return Cause::kFreeInvalidPrecision;
  }
  return Cause::kFreeTooFew;
}

// Why a station was not oriented: a fault of kStationRefused.
Reason CauseOf(const StationRefused& station) {
  // Only the two over-limit causes read station.reference, which StationRun sets for just these;
  // for the others it must not be dereferenced.
  switch (station.cause) {
    case StationCause::kRecordRefused: return {Cause::kRecordRefused, {}};
    case StationCause::kReferenceRefused: return {Cause::kReferenceRefused, {}};
    case StationCause::kNoReference: return {Cause::kNoReference, {}};
    case StationCause::kOrientedByInstrument: return {Cause::kOrientedByInstrument, {}};
    case StationCause::kFreeStationRefused: return {FreeFaultCause(station.free_fault), {}};
    case StationCause::kDistanceOverLimit:
      return {Cause::kDistanceOverLimit,
              {{"residual", ResidualText(*station.reference->distance_residual_mm)},
               {"reference", std::string(station.reference->id)},
               {"limit", FixedText(station.limit_mm, 1)}}};
    case StationCause::kResidualOverLimit: break;
  }
  // Direction residuals are in cc and take limit_cc, where the distance case above is in
  // millimetres and takes limit_mm.
  return {Cause::kResidualOverLimit,
          {{"residual", ResidualText(station.reference->residual.cc)},
           {"reference", std::string(station.reference->id)},
           {"limit", FixedText(station.limit_cc, 1)}}};
}

}  // namespace

// One allocation is cut into three parts of kCapacity: points, errors, report file. Without a
// report file report_ is errors_ itself, so report and messages share one buffer and keep their
// order. Members are initialised in the order of their declaration: buffers_ has to be declared
// before the sinks, and errors_ and report_file_ before report_.
TextOutput::TextOutput(const Options& options, const Outputs& outputs, bool stakeout)
    : buffers_(std::make_unique<char[]>(3 * kCapacity)),
      points_(outputs.points, {buffers_.get(), kCapacity}),
      errors_(outputs.errors, {buffers_.get() + kCapacity, kCapacity}),
      report_(outputs.report != nullptr
                  ? report_file_.emplace(*outputs.report, std::span(buffers_.get() + 2 * kCapacity, kCapacity))
                  : errors_),
      report_name_(outputs.report_name),
      messages_(outputs.messages),
      stakeout_csv_(stakeout && options.format != Format::kText) {
  if (!stakeout) point_output_.emplace(options.format, points_);
}

void TextOutput::OnStationOriented(const StationOriented& station) {
  // StationRun sends this before it checks the residual limits, so a station refused for a
  // residual over its limit still has its block in the report.
  WriteReportBlock(held_, station);
}

void TextOutput::OnPointComputed(const PointComputed& point) {
  // Empty in a stakeout run, where computed points are not written.
  if (!point_output_) return;
  point_output_->Take(point);
  if (point_output_->TakeDroppedNotice()) {
    WriteMessage({{Cause::kHeightsDropped, {{"id", std::string(point.id)}, {"station", std::string(point.station)}}},
                  std::nullopt});
  }
}

void TextOutput::OnStationEnded(std::string_view /*station*/) {
  // Before the held report, so that any point let out here is in points_ when WriteHeldReport
  // flushes it.
  if (point_output_) point_output_->StationEnded();
  WriteHeldReport();
}

void TextOutput::OnDesignPointsRead(std::span<const DesignPoint> points) {
  // One design point with a height is enough to give every CSV row the height columns; an empty
  // list gives none. The rows read the same flag, so this event has to come before the first
  // OnDesignPointSetOut.
  design_heights_ = std::any_of(points.begin(), points.end(), [](const DesignPoint& p) { return p.at.height; });
  if (stakeout_csv_) points_.Write(design_heights_ ? kStakeoutCsvHeightsHeader : kStakeoutCsvHeader);
}

void TextOutput::OnDesignPointSetOut(const DesignPointSetOut& point) {
  if (stakeout_csv_) {
    WriteSetOutCsv(points_, point, design_heights_);
    // RFC 4180 ends its records with CRLF.
    points_.EndLine("\r\n");
  } else {
    WriteSetOutText(points_, point);
    points_.EndLine("\n");
  }
}

void TextOutput::OnRepeatedSights(std::string_view station, std::span<const RepeatedSight> repeated) {
  // Sent at the station's end, so this block follows the orientation block in held_, or stands
  // alone for a station that was never oriented.
  WriteSpreadBlock(held_, station, repeated);
}

void TextOutput::OnStationRefused(const StationRefused& station) {
  // The reason is nested as a fault of the refusal. The event comes before OnStationEnded, so
  // where messages and report share a sink the refusal stands above the station's report.
  WriteMessage({{Cause::kStationRefused,
                 // A station refused before its id was read is named by its line.
                 {station.unnamed ? CauseArg{"at_line", std::to_string(station.line)}
                                  : CauseArg{"station", std::string(station.id)},
                  {"skipped", FixedText(static_cast<double>(station.skipped), 0)}},
                 CauseOf(station)},
                std::string(station.file),
                station.line});
}

void TextOutput::OnHeightsRefused(const HeightsRefused& station) {
  // The station stays oriented and its points keep X and Y; "without" counts those that had a
  // zenith angle and a slope distance and yet got no height.
  WriteMessage({{Cause::kHeightsRefused,
                 {{"station", std::string(station.id)},
                  {"residual", ResidualText(station.reference->height->residual_mm)},
                  {"reference", std::string(station.reference->id)},
                  {"limit", FixedText(station.limit_mm, 1)},
                  {"without", FixedText(static_cast<double>(station.without_height), 0)}}},
                std::string(station.file),
                station.line});
}

void TextOutput::OnLineRefused(const LineRefused& line) {
  WriteMessage({line.reason, std::string(line.file), line.line});
}

void TextOutput::OnNoStation(std::string_view input) {
  WriteMessage({{Cause::kNoStation, {}}, std::string(input)});
}

void TextOutput::OnInputFailed(std::string_view name, IoResult result) {
  WriteMessage({IoReason(Cause::kInputFailed, result), std::string(name)});
}

void TextOutput::OnInputIsDirectory(std::string_view name) {
  WriteMessage({{Cause::kIsADirectory, {}}, std::string(name)});
}

void TextOutput::OnKnownListRead(const KnownListRead& list) {
  // Belongs to no station, so it goes straight to the report and not through held_.
  WriteKnownListReport(report_, list);
  report_.EndLine("");
}

void TextOutput::Finish() {
  if (point_output_) point_output_->Finish();
  points_.Flush();
  report_.Flush();
  // Before the errors are flushed: if it throws, Failed adds its message behind those still
  // pending and flushes them together.
  Check();
  errors_.Flush();
}

void TextOutput::Failed(const WriteFailed& failure) {
  // A failure can come in the middle of a station, whose end then never lets its report out.
  WriteHeldReport();
  if (point_output_) point_output_->Finish();
  points_.Flush();
  report_.Flush();
  WriteMessage({IoReason(Cause::kWriteFailed, failure.result), std::string(failure.stream)});
  errors_.Flush();
}

void TextOutput::Check() {
  // Standard output is checked first, so it is the one named when both have failed. A failed
  // errors_ is not thrown, even when it carries the report, as the message would have to go to
  // that same stream.
  if (points_.Pending().Failed()) throw WriteFailed{"standard output", points_.Pending()};
  if (report_file_ && report_.Pending().Failed()) throw WriteFailed{report_name_, report_.Pending()};
}

// A station's report goes out at its end, after its points: where it goes to a terminal at once,
// the points held so far go out before it, so that the screen shows them first.
void TextOutput::WriteHeldReport() {
  // A station refused before orientation and without repeated sights has no block: nothing is
  // written or flushed for it.
  if (held_.Text().empty()) return;
  if (report_.IsTerminal()) points_.Flush();
  report_.Write(held_.Text());
  report_.EndLine("");  // the blocks' lines have their ends: on a terminal they go out now
  held_ = StringSink();
}

void TextOutput::WriteMessage(RunMessage message) {
  // The text is made before the message is moved into messages_, which leaves it unusable here.
  errors_.Write(RunMessageText(message));
  errors_.EndLine("\n");
  if (messages_ != nullptr) messages_->push_back(std::move(message));
}

}  // namespace polar::station
