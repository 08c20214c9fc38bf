#include "web/station_results.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/errors.hpp"
#include "station/events.hpp"
#include "station/writers.hpp"
#include "survey/station.hpp"
#include "web/json.hpp"

namespace polar::page {

namespace {

std::string_view OrientationName(station::Orientation how) {
  switch (how) {
    case station::Orientation::kPlainMean: return "plain mean";
    case station::Orientation::kWeightedMean: return "weighted mean";
    case station::Orientation::kInTheField: return "in the field";
  }
  return "";
}

std::string_view CauseName(station::StationCause cause) {
  switch (cause) {
    case station::StationCause::kRecordRefused: return "record refused";
    case station::StationCause::kReferenceRefused: return "reference refused";
    case station::StationCause::kNoReference: return "no reference";
    case station::StationCause::kOrientedByInstrument: return "oriented by the instrument";
    case station::StationCause::kResidualOverLimit: return "residual over the limit";
    case station::StationCause::kFreeStationRefused: return "free station not fixed";
    case station::StationCause::kDistanceOverLimit: return "distance residual over the limit";
  }
  return "";
}

std::string_view FreeFaultName(FreeStationFault fault) {
  switch (fault) {
    case FreeStationFault::kNone: return "";
    case FreeStationFault::kTooFew: return "too few references";
    case FreeStationFault::kCollinear: return "references on one line";
    case FreeStationFault::kDangerCircle: return "danger circle";
    case FreeStationFault::kIllConditioned: return "ill-conditioned";
    case FreeStationFault::kNoConvergence: return "no convergence";
    case FreeStationFault::kOverflow: return "beyond the range of a double";
    case FreeStationFault::kReferenceOnStation: return "reference on the station";
    case FreeStationFault::kInvalidPrecision: return "invalid standard deviation";
  }
  return "";
}

// A message of the run, its parts by name (see the document).
std::string MessageJson(const station::RunMessage& message) {
  const station::Reason& reason = message.reason;
  std::vector<Field> args;
  if (reason.fault) args.emplace_back("fault", Quoted(station::CauseName(*reason.fault)));
  for (const station::CauseArg& arg : reason.args) args.emplace_back(arg.name, Quoted(arg.value));
  return Object({{"cause", Quoted(station::CauseName(reason.cause))},
                 {"file", message.place ? Quoted(*message.place) : std::string(kNull)},
                 {"line", message.line != 0 ? Count(message.line) : std::string(kNull)},
                 {"args", Object(args)}});
}

std::string Messages(std::span<const station::RunMessage> messages) {
  std::vector<std::string> items;
  for (const station::RunMessage& message : messages) items.push_back(MessageJson(message));
  return Array(items);
}

std::string_view ReadByName(station::ListLayout layout) {
  switch (layout) {
    case station::ListLayout::kByHeader: return "header";
    case station::ListLayout::kByPosition: return "position";
    case station::ListLayout::kGsi: return "gsi";
  }
  return "";
}

// The results of a station run, gathered from its events (see polar_run_station for the document).
class Results final : public station::StationObserver {
 public:
  void OnStationStarted(const station::StationStarted& started) override {
    Station& station = stations_.emplace_back();
    station.id = Quoted(started.id);
    station.file = Quoted(started.file);
    station.line = Count(started.line);
    station.X = Fixed(started.X, 3);
    station.Y = Fixed(started.Y, 3);
    station.computed_from = Quoted(started.computed_from);
  }

  // An oriented station's figures, and its references' residuals.
  void OnStationOriented(const station::StationOriented& oriented) override {
    Station& station = stations_.back();
    station.orientation =
        Object({{"how", Quoted(OrientationName(oriented.how))}, {"mean", Quoted(station::AngleText(oriented.mean))}});
    if (oriented.free != nullptr) {
      const FreeStation& fix = *oriented.free;
      station.X = Fixed(fix.X, 3);
      station.Y = Fixed(fix.Y, 3);
      std::vector<Field> fields = {{"orientation", Quoted(station::AngleText(fix.orientation))},
                                   {"sd_X_mm", Fixed(fix.sd_X_mm, 1)},
                                   {"sd_Y_mm", Fixed(fix.sd_Y_mm, 1)},
                                   {"sd_orientation_cc", Fixed(fix.sd_orientation_cc, 1)},
                                   {"redundancy", Count(static_cast<std::size_t>(fix.redundancy))},
                                   {"sd0", fix.sd0 ? Fixed(*fix.sd0, 2) : std::string(kNull)}};
      if (oriented.free_scale) {
        fields.emplace_back("scale_ppm", Fixed((fix.scale - 1) * 1e6, 1));
        fields.emplace_back("sd_scale_ppm", Fixed(fix.sd_scale_ppm, 1));
      }
      station.free = Object(fields);
    }
    if (oriented.height_from != station::HeightSource::kNone) {
      const bool given = oriented.height_from == station::HeightSource::kGiven;
      station.height = Object({{"H", Fixed(oriented.height, 3)}, {"from", Quoted(given ? "given" : "references")}});
    }
    station.references.clear();
    station.reference_ids.clear();
    for (std::size_t i = 0; i < oriented.references.size(); ++i) {
      const station::TakenReference& ref = oriented.references[i];
      station.reference_ids.emplace_back(ref.id);
      station.references.push_back(Reference(ref, Quoted(station::ResidualText(ref.residual.cc)),
                                             Quoted(station::ResidualText(ref.residual.linear_mm))));
    }
  }

  // The reference whose height residual is over the limit, an index in its station's references.
  void OnHeightsRefused(const station::HeightsRefused& refused) override {
    Station& station = stations_.back();
    std::size_t index = 0;
    while (index < station.reference_ids.size() && station.reference_ids[index] != refused.reference->id) ++index;
    station.heights_refused =
        Object({{"index", Count(index)},
                {"id", Quoted(refused.reference->id)},
                {"residual_mm", Quoted(station::ResidualText(refused.reference->height->residual_mm))},
                {"limit_mm", Fixed(refused.limit_mm, 1)},
                {"without_height", Count(refused.without_height)}});
  }

  void OnPointComputed(const station::PointComputed& point) override {
    std::vector<Field> fields = {{"station", Count(stations_.size() - 1)},
                                 {"id", Quoted(point.id)},
                                 {"line", Count(point.line)},
                                 {"X", Fixed(point.X, 3)},
                                 {"Y", Fixed(point.Y, 3)}};
    if (point.H) fields.emplace_back("H", Fixed(*point.H, 3));
    if (!point.code.empty()) fields.emplace_back("code", Quoted(point.code));
    if (point.free_station) fields.emplace_back("free_station", "true");
    points_.push_back(Object(fields));
  }

  void OnRepeatedSights(std::string_view /*station*/, std::span<const station::RepeatedSight> repeated) override {
    Station& station = stations_.back();
    for (const station::RepeatedSight& sight : repeated) {
      station.spreads.push_back(Object({{"id", Quoted(sight.id)},
                                        {"sights", Count(sight.sights)},
                                        {"direction_cc", Fixed(sight.direction_spread, 1)},
                                        {"distance_mm", Fixed(sight.distance_spread, 1)}}));
    }
  }

  // A station refused for its record was never started; any other is the one started last. Its
  // references are those of its orientation, or, not oriented, the ones it took, without residuals.
  void OnStationRefused(const station::StationRefused& refused) override {
    const bool started = refused.cause != station::StationCause::kRecordRefused;
    if (started && stations_.back().orientation == kNull) {
      Station& station = stations_.back();
      for (const station::TakenReference& ref : refused.references) {
        station.references.push_back(Reference(ref, std::string(kNull), std::string(kNull)));
      }
    }
    std::string reference(kNull);
    if (refused.cause == station::StationCause::kResidualOverLimit) {
      const station::TakenReference& over = *refused.reference;
      reference = Object({{"index", Count(static_cast<std::size_t>(&over - refused.references.data()))},
                          {"id", Quoted(over.id)},
                          {"residual_cc", Fixed(over.residual.cc, 1)},
                          {"limit_cc", Fixed(refused.limit_cc, 1)}});
    } else if (refused.cause == station::StationCause::kDistanceOverLimit) {
      const station::TakenReference& over = *refused.reference;
      reference = Object({{"index", Count(static_cast<std::size_t>(&over - refused.references.data()))},
                          {"id", Quoted(over.id)},
                          {"distance_residual_mm", Fixed(*over.distance_residual_mm, 1)},
                          {"limit_mm", Fixed(refused.limit_mm, 1)}});
    }
    refused_stations_.push_back(Object({{"id", Quoted(refused.id)},
                                        {"file", Quoted(refused.file)},
                                        {"line", Count(refused.line)},
                                        {"station", started ? Count(stations_.size() - 1) : std::string(kNull)},
                                        {"cause", Quoted(CauseName(refused.cause))},
                                        {"skipped", Count(refused.skipped)},
                                        {"reference", reference},
                                        {"free_fault", refused.cause == station::StationCause::kFreeStationRefused
                                                           ? Quoted(FreeFaultName(refused.free_fault))
                                                           : std::string(kNull)}}));
  }

  // Refused lines and inputs that failed are among the run's messages, with their causes.
  void OnLineRefused(const station::LineRefused& /*line*/) override {}
  void OnInputFailed(std::string_view /*name*/, IoResult /*result*/) override {}

  // Each line set out, as the text output writes its numbers.
  void OnDesignPointSetOut(const station::DesignPointSetOut& point) override {
    std::vector<Field> fields = {{"station", Quoted(point.station)},
                                 {"id", Quoted(point.id)},
                                 {"azimuth", Quoted(station::AngleText(point.azimuth))},
                                 {"direction", Quoted(station::AngleText(point.direction))},
                                 {"distance", Fixed(point.distance, 3)}};
    if (point.height) {
      fields.emplace_back("height", Fixed(*point.height, 3));
      fields.emplace_back("dH", Fixed(point.over_instrument, 3));
    }
    set_out_.push_back(Object(fields));
  }

  // A list read: its points, how its columns were taken.
  void OnKnownListRead(const station::KnownListRead& list) override {
    std::vector<std::string> columns;
    for (const station::ListColumn& column : list.columns) {
      columns.push_back(Object({{"axis", Quoted(station::AxisName(column.axis))}, {"name", Quoted(column.name)}}));
    }
    std::vector<std::string> ignored;
    for (const std::string& name : list.ignored) ignored.push_back(Quoted(name));
    known_lists_.push_back(Object({{"file", Quoted(list.file)},
                                   {"points", Count(list.points)},
                                   {"read_by", Quoted(ReadByName(list.layout))},
                                   {"columns", Array(columns)},
                                   {"ignored", Array(ignored)}}));
  }

  [[nodiscard]] std::string Json(std::span<const station::RunMessage> messages) const {
    std::vector<std::string> stations;
    for (const Station& station : stations_) {
      stations.push_back(Object({{"id", station.id},
                                 {"file", station.file},
                                 {"line", station.line},
                                 {"X", station.X},
                                 {"Y", station.Y},
                                 {"computed_from", station.computed_from},
                                 {"orientation", station.orientation},
                                 {"free", station.free},
                                 {"height", station.height},
                                 {"heights_refused", station.heights_refused},
                                 {"references", Array(station.references)},
                                 {"spreads", Array(station.spreads)}}));
    }
    return Object({{"known_lists", Array(known_lists_)},
                   {"stations", Array(stations)},
                   {"points", Array(points_)},
                   {"set_out", Array(set_out_)},
                   {"refused_stations", Array(refused_stations_)},
                   {"messages", Messages(messages)}});
  }

 private:
  // A station's fields, each already JSON.
  struct Station {
    std::string id;
    std::string file;
    std::string line;
    std::string X;
    std::string Y;
    std::string orientation{kNull};
    std::string free{kNull};
    std::string computed_from;
    std::string height{kNull};
    std::string heights_refused{kNull};
    std::vector<std::string> references;
    std::vector<std::string> reference_ids;  // an oriented station's, in the order of `references`
    std::vector<std::string> spreads;
  };

  static std::string Reference(const station::TakenReference& ref, std::string residual_cc, std::string residual_mm) {
    const ReferenceSight& sight = *ref.sight;
    return Object(
        {{"id", Quoted(ref.id)},
         {"X", Fixed(sight.X, 3)},
         {"Y", Fixed(sight.Y, 3)},
         {"distance", Fixed(sight.distance, 3)},
         {"azimuth", Quoted(station::AngleText(sight.azimuth))},
         {"orientation", Quoted(station::AngleText(sight.orientation))},
         {"computed_from", Quoted(ref.computed_from)},
         {"residual_cc", std::move(residual_cc)},
         {"residual_mm", std::move(residual_mm)},
         {"distance_residual_mm",
          ref.distance_residual_mm ? Quoted(station::ResidualText(*ref.distance_residual_mm)) : std::string(kNull)},
         {"height", ref.height ? Object({{"known", Fixed(ref.height->known, 3)},
                                         {"station", Fixed(ref.height->station, 3)},
                                         {"residual_mm", Quoted(station::ResidualText(ref.height->residual_mm))}})
                               : std::string(kNull)}});
  }

  std::vector<std::string> known_lists_;
  std::vector<Station> stations_;
  std::vector<std::string> points_;
  std::vector<std::string> set_out_;
  std::vector<std::string> refused_stations_;
};

}  // namespace

StationPageRun RunStationForPage(const station::Options& options, std::span<const station::NamedInput> inputs,
                                 std::span<const station::NamedInput> known,
                                 std::span<const station::NamedInput> stakeout) {
  Results results;
  StationPageRun page_run{station::RunInMemory(options, inputs, known, stakeout, &results), {}};
  page_run.results = results.Json(page_run.run.messages);
  return page_run;
}

std::string CauseNames() {
  std::vector<std::string> names;
  for (std::size_t cause = 0; cause < station::kCauseCount; ++cause) {
    names.push_back(Quoted(station::CauseName(static_cast<station::Cause>(cause))));
  }
  return Array(names);
}

std::string RefusedLineResults(const station::Reason& refusal) {
  const station::RunMessage message{refusal, std::nullopt};
  return Object({{"messages", Messages(std::span(&message, 1))}});
}

}  // namespace polar::page
