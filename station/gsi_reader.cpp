#include "station/gsi_reader.hpp"

#include <algorithm>

#include "numtext/blanks.hpp"
#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "station/gsi_block.hpp"
#include "station/gsi_words.hpp"
#include "survey/station.hpp"

namespace polar::station {

namespace {

// The code that a code block's word 41 gives a station setup.
constexpr std::string_view kStationCodes[] = {"2", "21"};

}  // namespace

bool LooksLikeGsi(std::string_view line) {
  line.remove_prefix(CountBlanks(line));
  const bool wide = line.starts_with('*');
  if (wide) line.remove_prefix(1);
  GsiWord word;
  std::string reason;
  return SplitGsiWord(line.substr(0, CountTokenBytes(line)), wide ? kWideData : kNarrowData, word, reason);
}

void GsiReader::Feed(std::string_view bytes) {
  lines_.Feed(bytes, [this](std::string_view line, std::size_t number, bool whole) { TakeLine(line, number, whole); });
}

void GsiReader::Finish() {
  lines_.Finish([this](std::string_view line, std::size_t number, bool whole) { TakeLine(line, number, whole); });
  EndSetup();
  if (observations_) return;
  handler_.OnKnownListRead({file_, known_taken_, ListLayout::kGsi, {}, {}});
}

void GsiReader::TakeLine(std::string_view line, std::size_t number, bool whole) {
  if (whole) return TakeBlock(line, number);
  Refuse(number, "block longer than " + std::to_string(kMaxLineBytes) + " bytes", RecordKind::kPoint, {});
}

void GsiReader::RefuseLine(std::size_t line, std::string_view reason) {
  handler_.OnRefusedLine(line, reason);
}

void GsiReader::Refuse(std::size_t line, std::string_view reason, RecordKind kind, std::string_view id) {
  RefusedLine refused;
  refused.line = line;
  refused.reason = reason;
  refused.kind_known = true;
  refused.kind = kind;
  refused.id = id;
  handler_.OnRefused(refused);
}

void GsiReader::TakeBlock(std::string_view text, std::size_t line) {
  text.remove_prefix(CountBlanks(text));
  if (text.empty()) return;  // a blank line
  const bool wide = text.starts_with('*');
  if (wide) text.remove_prefix(1);
  GsiBlock block(text, wide ? kWideData : kNarrowData);
  if (block.Has(kHorizontal)) return TakeSight(block, line);
  if (block.Has(kStationEasting) && block.Has(kStationNorthing)) return TakeStationBlock(block, line);
  if (block.Has(kCode) && std::find(std::begin(kStationCodes), std::end(kStationCodes),
                                    GsiId(block.Word(kCode).data)) != std::end(kStationCodes)) {
    return TakeCodeStation(block, line);
  }
  if (block.Has(kPointId) && block.Has(kTargetEasting) && block.Has(kTargetNorthing)) {
    return TakeCoordinates(block, line);
  }
  // Any other block (codes, remarks, settings) is not read, but a malformed word in it is named.
  if (block.Fault() && observations_) RefuseLine(line, *block.Fault());
}

void GsiReader::TakeSight(GsiBlock& block, std::size_t line) {
  if (!observations_) return;
  const std::string id(GsiId(block.Has(kPointId) ? block.Word(kPointId).data : std::string_view()));
  if (!in_setup_) return Refuse(line, "observation before any station", RecordKind::kPoint, id);
  GsiAngle hz;
  GsiAngle zenith;
  double distance = 0;
  if (!block.Has(kPointId)) block.Fault("observation without its point id (word 11)");
  const bool has_zenith = block.Has(kZenith);
  if (block.Angle(kHorizontal, hz) && (!has_zenith || block.Angle(kZenith, zenith))) {
    // Face II (a zenith angle beyond a half turn) to face I, exactly, in the words' own steps.
    if (has_zenith && zenith.steps > HalfTurnSteps(zenith.units)) {
      zenith.steps = 2 * HalfTurnSteps(zenith.units) - zenith.steps;
      hz.steps += hz.steps < HalfTurnSteps(hz.units) ? HalfTurnSteps(hz.units) : -HalfTurnSteps(hz.units);
    }
    if (block.Has(kHorizontalDistance)) {
      block.Length(kHorizontalDistance, distance);
    } else if (block.Has(kSlope)) {
      double slope = 0;
      if (!has_zenith) {
        block.Fault("word 31: a slope distance without its zenith angle (word 22)");
      } else if (block.Length(kSlope, slope)) {
        try {
          distance = HorizontalDistance(slope, AngleGrads(zenith));
        } catch (const EMathError&) {
          block.Fault("word 31: beyond the range of a double");
        }
      }
    }
  }
  if (block.Fault()) {
    const bool known = known_.contains(id);
    return Refuse(line, *block.Fault(), known ? RecordKind::kRef : RecordKind::kPoint, id);
  }
  TakeObservation(id, AngleGrads(hz), distance != 0, distance, line);
}

// A station with its coordinates, in 84 and 85 (easting and northing), its id in 11 or 16.
void GsiReader::TakeStationBlock(GsiBlock& block, std::size_t line) {
  const std::string station(GsiId(block.Has(kPointId)
                                      ? block.Word(kPointId).data
                                      : (block.Has(kStationId) ? block.Word(kStationId).data : std::string_view())));
  if (!block.Has(kPointId) && !block.Has(kStationId)) block.Fault("station without its id (word 11 or 16)");
  double easting = 0;
  double northing = 0;
  if (block.Length(kStationEasting, easting)) block.Length(kStationNorthing, northing);
  if (!observations_) {
    // In a list, a station's block gives a known point: its fault refuses the line, and only that.
    if (block.Fault()) return RefuseLine(line, *block.Fault());
    return AddKnown(station, northing, easting, line);
  }
  EndSetup();
  in_setup_ = true;
  if (block.Fault()) return Refuse(line, *block.Fault(), RecordKind::kStation, station);
  AddKnown(station, northing, easting, line);
  StartSetup(station, northing, easting, line);
}

// A station by a code block: its id in 42, its coordinates known.
void GsiReader::TakeCodeStation(GsiBlock& block, std::size_t line) {
  if (!observations_) return;
  const std::string station(GsiId(block.Has(kCodeInfo) ? block.Word(kCodeInfo).data : std::string_view()));
  if (!block.Has(kCodeInfo)) block.Fault("station without its id (word 42)");
  EndSetup();
  in_setup_ = true;
  if (block.Fault()) return Refuse(line, *block.Fault(), RecordKind::kStation, station);
  const auto known = known_.find(station);
  if (known == known_.end()) {
    return Refuse(line, "station " + station + " without coordinates (word 42)", RecordKind::kStation, station);
  }
  StartSetup(station, known->second.X, known->second.Y, line);
}

// A known point's coordinates: 81 the easting, 82 the northing.
void GsiReader::TakeCoordinates(GsiBlock& block, std::size_t line) {
  const std::string id(GsiId(block.Word(kPointId).data));
  double easting = 0;
  double northing = 0;
  if (block.Length(kTargetEasting, easting)) block.Length(kTargetNorthing, northing);
  if (block.Fault()) return Refuse(line, *block.Fault(), RecordKind::kPoint, id);
  AddKnown(id, northing, easting, line);
}

void GsiReader::AddKnown(const std::string& id, double northing, double easting, std::size_t line) {
  KnownPoint point;
  point.X = northing;
  point.Y = easting;
  point.file = file_;
  point.line = line;
  AddKnownPoint(known_, id, point, handler_);
  ++known_taken_;
}

void GsiReader::StartSetup(const std::string& id, double X, double Y, std::size_t line) {
  Record record;
  record.kind = RecordKind::kStation;
  record.id = id;
  record.x = X;
  record.y = Y;
  record.line = line;
  handler_.OnRecord(record);
}

void GsiReader::TakeObservation(const std::string& id, double direction, bool measured, double distance,
                                std::size_t line) {
  const auto [at, added] = target_index_.try_emplace(id, targets_.size());
  if (added) targets_.push_back(Target{id, line, {}, {}});
  Target& target = targets_[at->second];
  target.directions.push_back(direction);
  if (measured) target.distances.push_back(distance);
}

void GsiReader::EndSetup() {
  if (!in_setup_) return;
  in_setup_ = false;
  // The references first, then the points, each in the order of its first sight.
  for (const bool references : {true, false}) {
    for (const Target& target : targets_) {
      const auto known = known_.find(target.id);
      if ((known != known_.end()) != references) continue;
      Record record;
      record.kind = references ? RecordKind::kRef : RecordKind::kPoint;
      record.id = target.id;
      record.line = target.line;
      const ReducedSights directions = ReduceDirections(target.directions);
      record.direction = directions.mean;
      record.sights = target.directions.size();
      record.direction_spread = directions.spread;
      if (!target.distances.empty()) {
        const ReducedSights distances = ReduceDistances(target.distances);
        record.distance = distances.mean;
        record.distance_spread = distances.spread;
      }
      if (references) {
        record.x = known->second.X;
        record.y = known->second.Y;
      } else if (target.distances.empty()) {
        Refuse(target.line, "point " + target.id + " without a distance (word 31 or 32)", RecordKind::kPoint,
               target.id);
        continue;
      }
      handler_.OnRecord(record);
    }
  }
  targets_.clear();
  target_index_.clear();
}

}  // namespace polar::station
