#include "station/station_run.hpp"

#include <cmath>

#include "numtext/double_to_text.hpp"
#include "rtl/errors.hpp"
#include "survey/height.hpp"

namespace polar::station {

namespace {

// A sight's vertical part; a target whose height is not given stands at the point sighted.
VerticalSight VerticalOf(const Record& record) {
  return {record.zenith.value_or(0), record.slope.value_or(0), record.target_height.value_or(0)};
}

}  // namespace

void StationRun::OnRecord(const Record& record) {
  if (record.sights <= 1 || TakeRepeated(record)) {
    switch (record.kind) {
      case RecordKind::kStation: StartStation(record); break;
      case RecordKind::kRef: TakeReference(record); break;
      case RecordKind::kPoint: TakePoint(record); break;
    }
  }
  NoteStation();
  observer_.OnRecordTaken();
}

void StationRun::OnRefused(const RefusedLine& refused) {
  if (refused.kind_known && refused.kind == RecordKind::kStation) {
    RefuseStationRecord(refused.line, refused.id, refused.reason);
    NoteStation();
    observer_.OnRecordTaken();
    return;
  }
  RefuseLine(refused.line, refused.reason);
  if (refused.kind_known && refused.kind == RecordKind::kRef) RefuseReference();
  NoteStation();
  observer_.OnRecordTaken();
}

void StationRun::EndInput() {
  if (input_has_station_) return;
  refused_any_ = true;
  observer_.OnNoStation(file_);
}

// A line read while a station stands, begun in this input or before it, is that station's: its
// input gave a station. A line before any station leaves none standing.
void StationRun::NoteStation() {
  if (state_ != State::kNone) input_has_station_ = true;
}

void StationRun::InputFailed(std::string_view name, IoResult result) {
  refused_any_ = true;
  observer_.OnInputFailed(name, result);
}

void StationRun::InputIsDirectory(std::string_view name) {
  refused_any_ = true;
  observer_.OnInputIsDirectory(name);
}

void StationRun::End() {
  EndStation();
  observer_.OnRecordTaken();
}

void StationRun::RefuseLine(std::size_t line, const Reason& reason) {
  refused_any_ = true;
  observer_.OnLineRefused({file_, line, reason});
}

// A reference refused while its station still takes them: the station is refused at its
// orientation, so that the other references alone do not orient it.
void StationRun::RefuseReference() {
  if (state_ == State::kTakingReferences) state_ = State::kReferenceRefused;
}

// A station's record refused: the station before ends first, its messages before this line's. The
// references and points after this line belong to the refused station, not to that one: they are
// skipped with it.
void StationRun::RefuseStationRecord(std::size_t line, std::string_view id, const Reason& reason) {
  EndStation();
  RefuseLine(line, reason);
  station_ = Station{};
  station_.id = id.empty() ? "at line " + std::to_string(line) : std::string(id);
  station_.unnamed = id.empty();
  station_.file = file_;
  station_.line = line;
  station_.cause = StationCause::kRecordRefused;
  state_ = State::kRecordRefused;
}

void StationRun::StartStation(const Record& record) {
  double X = record.x;
  double Y = record.y;
  std::string_view computed_from = record.computed_from;
  std::optional<double> height = record.station_height;
  bool free = false;
  if (!record.has_coordinates) {
    // By its id: a known point, with its height where the record gives none, or a computed one.
    const std::string id(record.id);
    if (const auto known = known_.find(id); known != known_.end()) {
      X = known->second.X;
      Y = known->second.Y;
      if (!height) height = known->second.height;
    } else if (const auto computed = computed_.find(id); computed != computed_.end()) {
      X = computed->second.X;
      Y = computed->second.Y;
      computed_from = computed->second.station;
    } else {
      free = true;
    }
  }
  EndStation();
  station_ = Station{};
  station_.id = record.id;
  station_.file = file_;
  station_.line = record.line;
  station_.Xs = X;
  station_.Ys = Y;
  station_.computed_from = computed_from;
  station_.instrument_oriented = record.instrument_oriented;
  station_.given_height = height;
  station_.instrument_height = record.instrument_height.value_or(0);
  station_.free = free;
  state_ = State::kTakingReferences;
  observer_.OnStationStarted({station_.id, file_, record.line, X, Y, computed_from, free});
}

// The spreads of an id sighted more than once, for the station's report; false when over the
// limit, so that the record is refused: a reference refuses its station with it.
bool StationRun::TakeRepeated(const Record& record) {
  if (state_ != State::kNone && state_ != State::kRecordRefused) {
    station_.repeated.push_back(
        {std::string(record.id), record.sights, record.direction_spread, record.distance_spread});
  }
  if (!options_.spread_limited || !(record.direction_spread > options_.max_spread_cc)) return true;
  RefuseLine(record.line, {Cause::kSpreadOverLimit,
                           {{"what", record.kind == RecordKind::kRef ? "reference" : "point"},
                            {"id", std::string(record.id)},
                            {"spread", FixedText(record.direction_spread, 1)},
                            {"limit", FixedText(options_.max_spread_cc, 1)}}});
  if (record.kind == RecordKind::kRef) RefuseReference();
  return false;
}

void StationRun::TakeReference(const Record& record) {
  if (state_ == State::kNone) return RefuseLine(record.line, {Cause::kReferenceFirst, {}});
  if (state_ == State::kRecordRefused) return;
  if (!TakesReferences()) return RefuseLine(record.line, {Cause::kReferenceAfterPoint, {}});
  ReferenceSight sight;
  sight.X = record.x;
  sight.Y = record.y;
  sight.direction = record.direction;
  try {
    // A free station's references are sighted once it is fixed.
    if (station_.free) {
      station_.free_sights.push_back({record.x, record.y, record.direction, record.distance, record.has_distance});
    } else {
      SightReference(station_.Xs, station_.Ys, sight);
    }
  } catch (const EInvalidOp&) {
    RefuseReference();
    return RefuseLine(record.line, {Cause::kReferenceOnStation, {{"id", std::string(record.id)}}});
  } catch (const EMathError&) {
    RefuseReference();
    return RefuseLine(record.line, {Cause::kReferenceOverflow, {{"id", std::string(record.id)}}});
  }
  std::optional<ReferenceHeight> height;
  if (record.height && record.zenith && record.slope) {
    try {
      height = ReferenceHeight{*record.height, StationHeightFrom(*record.height, station_.instrument_height,
                                                                 VerticalOf(record), options_.heights)};
    } catch (const EMathError&) {
      RefuseReference();
      return RefuseLine(record.line, {Cause::kReferenceHeightOverflow, {{"id", std::string(record.id)}}});
    }
  }
  station_.sights.push_back(sight);
  station_.ref_ids.emplace_back(record.id);
  station_.ref_computed_from.push_back(record.computed_from);
  station_.ref_heights.push_back(height);
}

void StationRun::TakePoint(const Record& record) {
  if (state_ == State::kNone) return RefuseLine(record.line, {Cause::kPointFirst, {}});
  if (TakesReferences()) Orient();
  if (state_ != State::kOriented) {
    ++station_.skipped;
    return;
  }
  PointComputed point;
  point.station = station_.id;
  point.id = record.id;
  point.line = record.line;
  point.code = record.code;
  try {
    PolarPoint(station_.mean, record.direction, record.distance, station_.Xs, station_.Ys, point.X, point.Y);
  } catch (const EMathError&) {
    return RefuseLine(record.line, {Cause::kPointOverflow, {{"id", std::string(record.id)}}});
  }
  if (!GiveHeight(record, point)) {
    return RefuseLine(record.line, {Cause::kPointHeightOverflow, {{"id", std::string(record.id)}}});
  }
  if (record.chains) computed_.try_emplace(std::string(record.id), ComputedPoint{point.X, point.Y, station_.id});
  observer_.OnPointComputed(point);
}

// A point's height, where its sight has a zenith angle and a slope distance and its station a
// height; false for a height beyond the range of a double.
bool StationRun::GiveHeight(const Record& record, PointComputed& point) {
  if (!record.zenith || !record.slope) return true;
  if (!station_.height) {
    if (station_.height_over_limit != nullptr) ++station_.without_height;
    return true;
  }
  try {
    point.H = polar::PointHeight(*station_.height, station_.instrument_height, VerticalOf(record), options_.heights);
  } catch (const EMathError&) {
    return false;
  }
  return true;
}

// The station's height: the one its record gives, or the mean of those its references give, each
// reference's residual from it, and the limit on them.
void StationRun::FindHeight() {
  Station& s = station_;
  if (s.given_height) {
    s.height = s.given_height;
    return;
  }
  std::vector<double> heights;
  for (std::size_t i = 0; i < s.refs.size(); ++i) {
    s.refs[i].height = s.ref_heights[i];
    if (s.ref_heights[i]) heights.push_back(s.ref_heights[i]->station);
  }
  if (heights.empty()) return;
  s.height = MeanHeight(heights);
  for (TakenReference& ref : s.refs) {
    if (ref.height) ref.height->residual_mm = HeightResidualMm(ref.height->station, *s.height);
  }
}

void StationRun::Orient() {
  Station& s = station_;
  // No reference comes any more: the views of them stay valid to the station's end.
  for (std::size_t i = 0; i < s.sights.size(); ++i) {
    s.refs.push_back({s.ref_ids[i], &s.sights[i], {}, s.ref_computed_from[i], std::nullopt, std::nullopt});
  }
  if (state_ == State::kReferenceRefused) {
    s.cause = StationCause::kReferenceRefused;
    state_ = State::kNotOriented;
    return;
  }
  if (s.free) {
    if (!FixFree()) return;
  } else if (s.refs.empty() && !options_.oriented) {
    s.cause = s.instrument_oriented ? StationCause::kOrientedByInstrument : StationCause::kNoReference;
    state_ = State::kNotOriented;
    return;
  } else {
    // Neither raises: the mean of finite constants is finite, and the residuals are for the report.
    // Oriented in the field, the directions are azimuths: the constant is 0, the references a check.
    s.mean = options_.oriented ? 0 : MeanOrientation(s.sights, options_.weighted);
    for (TakenReference& ref : s.refs) ref.residual = OrientationResidual(*ref.sight, s.mean);
  }
  state_ = State::kOriented;
  const Orientation how = options_.oriented && !s.free ? Orientation::kInTheField
                          : options_.weighted          ? Orientation::kWeightedMean
                                                       : Orientation::kPlainMean;
  FindHeight();
  observer_.OnStationOriented({s.id, how, s.mean, s.refs, s.computed_from,
                               s.given_height ? HeightSource::kGiven
                               : s.height     ? HeightSource::kReferences
                                              : HeightSource::kNone,
                               s.height.value_or(0), s.Xs, s.Ys, s.instrument_height, s.free ? &s.fix : nullptr,
                               options_.estimate_scale});
  Limit();
  if (s.free && state_ == State::kOriented) {
    // The station goes out with its points, marked, and is known to the setups after it.
    PointComputed point;
    point.station = s.id;
    point.id = s.id;
    point.line = s.line;
    point.X = s.Xs;
    point.Y = s.Ys;
    point.H = s.height;
    point.code = kFreeStationCode;
    point.free_station = true;
    computed_.try_emplace(s.id, ComputedPoint{s.Xs, s.Ys, s.id});
    observer_.OnPointComputed(point);
  }
}

// The limits on an oriented station's residuals: of its heights, which it then loses; of its
// directions and, a free station's, of its distances, which refuse it.
void StationRun::Limit() {
  Station& s = station_;
  const TakenReference* largest_height = LargestHeightResidual(s.refs);
  if (options_.height_limited && !s.given_height && largest_height != nullptr &&
      std::fabs(largest_height->height->residual_mm) > options_.max_height_residual_mm) {
    s.height.reset();
    s.height_over_limit = largest_height;
  }
  if (options_.limited && !s.refs.empty()) {
    const TakenReference& largest = LargestResidual(s.refs);
    if (std::fabs(largest.residual.cc) > options_.max_residual_cc) {
      s.cause = StationCause::kResidualOverLimit;
      s.over_limit = &largest;
      state_ = State::kNotOriented;
      return;
    }
  }
  const TakenReference* largest_distance = LargestDistanceResidual(s.refs);
  if (options_.distance_limited && largest_distance != nullptr &&
      std::fabs(*largest_distance->distance_residual_mm) > options_.max_distance_residual_mm) {
    s.cause = StationCause::kDistanceOverLimit;
    s.over_limit = largest_distance;
    state_ = State::kNotOriented;
  }
}

// A free station fixed by its references' sights, which are then sighted from it as a known
// station's are; false, with the station not oriented, where they do not fix it.
bool StationRun::FixFree() {
  Station& s = station_;
  s.fix = FixFreeStation(s.free_sights, options_.precision, options_.estimate_scale);
  if (s.fix.fault == FreeStationFault::kNone) {
    try {
      for (ReferenceSight& sight : s.sights) SightReference(s.fix.X, s.fix.Y, sight);
    } catch (const EMathError&) {
      s.fix.fault = FreeStationFault::kOverflow;
    }
  }
  if (s.fix.fault != FreeStationFault::kNone) {
    s.cause = StationCause::kFreeStationRefused;
    state_ = State::kNotOriented;
    return false;
  }
  s.Xs = s.fix.X;
  s.Ys = s.fix.Y;
  s.mean = s.fix.orientation;
  for (std::size_t i = 0; i < s.refs.size(); ++i) {
    const FreeSightResidual& residual = s.fix.residuals[i];
    s.refs[i].residual = {residual.direction_cc, residual.linear_mm};
    if (s.free_sights[i].has_distance) s.refs[i].distance_residual_mm = residual.distance_mm;
  }
  return true;
}

void StationRun::EndStation() {
  if (state_ == State::kNone) return;
  if (TakesReferences()) Orient();
  Station& s = station_;
  if (!s.repeated.empty()) observer_.OnRepeatedSights(s.id, s.repeated);
  if (state_ != State::kOriented) {
    refused_any_ = true;
    StationRefused refused;
    refused.id = s.id;
    refused.unnamed = s.unnamed;
    refused.file = s.file;
    refused.line = s.line;
    refused.cause = s.cause;
    refused.skipped = s.skipped;
    refused.references = s.refs;
    if (s.cause == StationCause::kResidualOverLimit || s.cause == StationCause::kDistanceOverLimit) {
      refused.reference = s.over_limit;
      refused.limit_cc = options_.max_residual_cc;
      refused.limit_mm = options_.max_distance_residual_mm;
    }
    refused.free_fault = s.fix.fault;
    observer_.OnStationRefused(refused);
  } else if (s.height_over_limit != nullptr) {
    refused_any_ = true;
    observer_.OnHeightsRefused(
        {s.id, s.file, s.line, s.height_over_limit, options_.max_height_residual_mm, s.without_height});
  }
  observer_.OnStationEnded(s.id);
  state_ = State::kNone;
}

}  // namespace polar::station
