#include "station/gsi_reader.hpp"

#include <algorithm>
#include <cmath>

#include "numtext/blanks.hpp"
#include "numtext/double_to_text.hpp"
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

// A code as its word gives it, its leading zeros stripped; all zeros (a job's block) is none.
std::string CodeOf(const GsiWord& word) {
  const std::string_view code = GsiId(word.data);
  return code == "0" ? std::string() : std::string(code);
}

}  // namespace

bool LooksLikeGsi(std::string_view line) {
  line.remove_prefix(CountBlanks(line));
  const bool wide = line.starts_with('*');
  if (wide) line.remove_prefix(1);
  GsiWord word;
  Reason reason;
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
  Refuse(number, {Cause::kBlockTooLong, {{"bytes", std::to_string(kMaxLineBytes)}}}, RecordKind::kPoint, {});
}

void GsiReader::RefuseLine(std::size_t line, const Reason& reason) {
  Hold({line, reason, false, RecordKind::kPoint, {}});
}

void GsiReader::Refuse(std::size_t line, const Reason& reason, RecordKind kind, std::string_view id) {
  Hold({line, reason, true, kind, std::string(id)});
}

void GsiReader::Hold(Refusal refusal) {
  if (in_setup_) {
    held_.push_back(std::move(refusal));
    return;
  }
  Emit(refusal);
}

void GsiReader::Emit(const Refusal& refusal) {
  RefusedLine refused;
  refused.line = refusal.line;
  refused.reason = refusal.reason;
  refused.kind_known = refusal.kind_known;
  refused.kind = refusal.kind;
  refused.id = refusal.id;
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
  if (block.Has(kTargetHeight) || block.Has(kInstrumentHeight)) return TakeHeights(block, line);
  if (block.Has(kCode)) return TakeCodeBlock(block, line);
  // Any other block (codes, remarks, settings) is not read, but a malformed word in it is named.
  if (block.Fault() && observations_) RefuseLine(line, *block.Fault());
}

void GsiReader::TakeSight(GsiBlock& block, std::size_t line) {
  if (!observations_) return;
  // A view of the line, valid while the block is taken: its target keeps a copy.
  const std::string_view id = GsiId(block.Has(kPointId) ? block.Word(kPointId).data : std::string_view());
  if (!in_setup_ && !station_block_seen_ && options_.has_station) StartGivenStation(line);
  if (!in_setup_) return Refuse(line, {Cause::kObservationFirst, {}}, RecordKind::kPoint, id);
  sighted_ = true;
  Sight sight;
  sight.line = line;
  // A code block codes the one sight after it; the sight's own code holds over it.
  sight.code = std::move(next_code_);
  next_code_.clear();
  if (block.Has(kPointCode)) sight.code = CodeOf(block.Word(kPointCode));
  GsiAngle hz;
  GsiAngle zenith;
  if (!block.Has(kPointId)) block.Fault({Cause::kNoPointId, {}});
  const bool has_zenith = block.Has(kZenith);
  if (block.Angle(kHorizontal, hz) && (!has_zenith || block.Angle(kZenith, zenith))) {
    // Face II (a zenith angle beyond a half turn) to face I, exactly, in the words' own steps.
    if (has_zenith && zenith.steps > HalfTurnSteps(zenith.units)) {
      zenith.steps = 2 * HalfTurnSteps(zenith.units) - zenith.steps;
      hz.steps += hz.steps < HalfTurnSteps(hz.units) ? HalfTurnSteps(hz.units) : -HalfTurnSteps(hz.units);
    }
    if (has_zenith) sight.zenith = AngleGrads(zenith);
    if (block.Has(kHorizontalDistance)) block.Length(kHorizontalDistance, sight.distance);
    // The slope distance is a height's even where 32 gives the horizontal one.
    double slope = 0;
    if (has_zenith && block.Has(kSlope) && block.Length(kSlope, slope)) sight.slope = slope;
    if (!block.Has(kHorizontalDistance) && block.Has(kSlope)) {
      if (!has_zenith) {
        block.Fault({Cause::kBadWordValue, {{"word", std::to_string(kSlope)}}, {Cause::kSlopeWithoutAngle, {}}});
      } else if (sight.slope) {
        try {
          sight.distance = HorizontalDistance(slope, *sight.zenith);
        } catch (const EMathError&) {
          block.Fault({Cause::kBadWordValue, {{"word", std::to_string(kSlope)}}, {Cause::kOverflow, {}}});
        }
      }
    }
  }
  TakeTargetHeight(block, line);
  if (target_height_refused_ != 0) {
    block.Fault({Cause::kNoTargetHeight, {{"at_line", std::to_string(target_height_refused_)}}});
  }
  if (block.Fault()) {
    const bool known = known_.contains(std::string(id));
    return Refuse(line, *block.Fault(), known ? RecordKind::kRef : RecordKind::kPoint, id);
  }
  sight.direction = AngleGrads(hz);
  sight.measured = sight.distance != 0;
  sight.target_height = target_height_;
  TakeObservation(id, std::move(sight));
}

void GsiReader::TakeTargetHeight(GsiBlock& block, std::size_t line) {
  if (!block.Has(kTargetHeight)) return;
  double metres = 0;
  target_height_.reset();
  target_height_refused_ = line;
  if (!block.Length(kTargetHeight, metres)) return;
  target_height_ = metres;
  target_height_refused_ = 0;
}

// The instrument height is the station's: given after a sight it is refused, and a faulty one
// refuses the station, as a faulty station block does. Before any station block it is that of
// the station --station names.
void GsiReader::TakeHeights(GsiBlock& block, std::size_t line) {
  if (!observations_) return;
  TakeTargetHeight(block, line);
  if (block.Has(kInstrumentHeight)) {
    if (sighted_) return RefuseLine(line, {Cause::kLateInstrumentHeight, {}});
    double metres = 0;
    if (block.Length(kInstrumentHeight, metres)) instrument_height_ = metres;
  }
  if (!block.Fault()) return;
  if (block.Has(kInstrumentHeight) && station_pending_) {
    station_pending_ = false;
    return Refuse(line, *block.Fault(), RecordKind::kStation, station_id_);
  }
  RefuseLine(line, *block.Fault());
}

// A code block codes the next sight, and only that one: a code block precedes the point it codes,
// and a code meant for one point must not pass to those after it.
void GsiReader::TakeCodeBlock(GsiBlock& block, std::size_t line) {
  if (!observations_) return;
  next_code_.clear();
  if (block.Fault()) return RefuseLine(line, *block.Fault());
  next_code_ = CodeOf(block.Word(kCode));
}

void GsiReader::BeginSetup(const std::string& station) {
  EndSetup();
  in_setup_ = true;
  station_block_seen_ = true;
  station_id_ = station;
  sighted_ = false;
  instrument_height_.reset();
  target_height_.reset();
  target_height_refused_ = 0;
  next_code_.clear();
}

// A station with its coordinates, in 84 and 85 (easting and northing), its id in 11 or 16.
void GsiReader::TakeStationBlock(GsiBlock& block, std::size_t line) {
  const std::string station(GsiId(block.Has(kPointId)
                                      ? block.Word(kPointId).data
                                      : (block.Has(kStationId) ? block.Word(kStationId).data : std::string_view())));
  if (!block.Has(kPointId) && !block.Has(kStationId)) block.Fault({Cause::kNoStationId, {}});
  double easting = 0;
  double northing = 0;
  double metres = 0;
  std::optional<double> height;
  if (block.Length(kStationEasting, easting)) block.Length(kStationNorthing, northing);
  if (block.Has(kStationHeight) && block.Length(kStationHeight, metres)) height = metres;
  if (!observations_) {
    // In a list, a station's block gives a known point: its fault refuses the line, and only that.
    if (block.Fault()) return RefuseLine(line, *block.Fault());
    return AddKnown(station, northing, easting, height, line);
  }
  BeginSetup(station);
  if (block.Has(kInstrumentHeight) && block.Length(kInstrumentHeight, metres)) instrument_height_ = metres;
  if (block.Fault()) return Refuse(line, *block.Fault(), RecordKind::kStation, station);
  AddKnown(station, northing, easting, height, line);
  // Its height its 86, or else the one a list gave it.
  StartSetup(station, {northing, easting, nullptr, known_.at(station).height}, line, block.Has(kOrientation));
}

// A station by a code block: its id in 42, its coordinates known.
void GsiReader::TakeCodeStation(GsiBlock& block, std::size_t line) {
  if (!observations_) return;
  const std::string station(GsiId(block.Has(kCodeInfo) ? block.Word(kCodeInfo).data : std::string_view()));
  if (!block.Has(kCodeInfo)) block.Fault({Cause::kNoCodeStationId, {}});
  BeginSetup(station);
  if (block.Fault()) return Refuse(line, *block.Fault(), RecordKind::kStation, station);
  Coordinates at;
  if (!Find(station, at)) return StartFreeSetup(station, line);
  StartSetup(station, at, line, false);
}

// The station --station names, for the observations before any station block: at the first of
// them, its place.
void GsiReader::StartGivenStation(std::size_t line) {
  const GivenStation& given = options_.station;
  // Its id as the blocks' ids are read, so that 0005001 names the station 5001 of a list.
  const std::string id(GsiId(given.id));
  // The heights and the code of the blocks before it are its own: nothing is cleared.
  in_setup_ = true;
  station_id_ = id;
  Coordinates at;
  if (given.has_coordinates) {
    AddKnown(id, given.X, given.Y, std::nullopt, line);
    at = {given.X, given.Y, nullptr, known_.at(id).height};
  } else if (!Find(id, at)) {
    return StartFreeSetup(id, line);
  }
  StartSetup(id, at, line, false);
}

bool GsiReader::Find(const std::string& id, Coordinates& at) const {
  if (const auto known = known_.find(id); known != known_.end()) {
    at = {known->second.X, known->second.Y, nullptr, known->second.height};
    return true;
  }
  if (computed_ == nullptr) return false;
  const auto computed = computed_->find(id);
  if (computed == computed_->end()) return false;
  at = {computed->second.X, computed->second.Y, &computed->second, std::nullopt};
  return true;
}

// A known point's coordinates: 81 the easting, 82 the northing, 83 its height.
void GsiReader::TakeCoordinates(GsiBlock& block, std::size_t line) {
  const std::string id(GsiId(block.Word(kPointId).data));
  double easting = 0;
  double northing = 0;
  double metres = 0;
  std::optional<double> height;
  if (block.Length(kTargetEasting, easting)) block.Length(kTargetNorthing, northing);
  if (block.Has(kPointHeight) && block.Length(kPointHeight, metres)) height = metres;
  if (block.Fault()) return Refuse(line, *block.Fault(), RecordKind::kPoint, id);
  AddKnown(id, northing, easting, height, line);
}

void GsiReader::AddKnown(const std::string& id, double northing, double easting, std::optional<double> height,
                         std::size_t line) {
  KnownPoint point;
  point.X = northing;
  point.Y = easting;
  point.height = height;
  point.file = file_;
  point.line = line;
  const std::optional<Reason> again = AddKnownPoint(known_, id, point);
  if (again) RefuseLine(line, *again);
  ++known_taken_;
}

void GsiReader::StartSetup(const std::string& id, const Coordinates& at, std::size_t line, bool instrument_oriented) {
  setup_placed_ = true;
  setup_X_ = at.X;
  setup_Y_ = at.Y;
  station_pending_ = true;
  station_id_ = id;
  station_from_ = at.computed != nullptr ? at.computed->station : std::string();
  Record& record = station_record_;
  record = Record{};
  record.kind = RecordKind::kStation;
  record.x = at.X;
  record.y = at.Y;
  record.line = line;
  record.chains = true;
  record.instrument_oriented = instrument_oriented;
  record.station_height = at.height;
}

// A station neither known nor computed: a free station, fixed from its references.
void GsiReader::StartFreeSetup(const std::string& id, std::size_t line) {
  StartSetup(id, {}, line, false);
  setup_placed_ = false;
  station_record_.has_coordinates = false;
}

GsiReader::TargetSlot& GsiReader::SlotOf(std::string_view id) {
  // FNV-1a: ids are short, and a setup's are unlike only in a few bytes.
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char c : id) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  const std::size_t mask = target_slots_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash ^ (hash >> 32)) & mask;; at = (at + 1) & mask) {
    TargetSlot& slot = target_slots_[at];
    if (slot.setup != setup_number_ || targets_[slot.target].id == id) return slot;
  }
}

void GsiReader::TakeObservation(std::string_view id, Sight&& sight) {
  if (2 * (target_count_ + 1) > target_slots_.size()) {
    // Grown, the table takes this setup's targets anew; those of setups before are gone.
    constexpr std::size_t kFirstSlots = 64;
    target_slots_.assign(std::max(kFirstSlots, 2 * target_slots_.size()), TargetSlot{});
    for (std::size_t i = 0; i < target_count_; ++i) SlotOf(targets_[i].id) = {setup_number_, i};
  }
  TargetSlot& slot = SlotOf(id);
  if (slot.setup != setup_number_) {
    slot = {setup_number_, target_count_};
    if (target_count_ == targets_.size()) targets_.emplace_back();
    Target& target = targets_[target_count_++];
    target.id = id;
    target.sights.clear();
    target.points = 1;
    target.reference = false;
    target.at = {};
  }
  targets_[slot.target].sights.push_back(std::move(sight));
}

// A sight without a distance is taken at the target's first measured one, or failing that at the
// distance of its coordinates; with neither, its sights are one point, as only their directions are.
double GsiReader::Reach(const Target& target, const Coordinates* at) const {
  const auto measured =
      std::find_if(target.sights.begin(), target.sights.end(), [](const Sight& sight) { return sight.measured; });
  if (measured != target.sights.end()) return measured->distance;
  return at != nullptr && setup_placed_ ? PointsApart(setup_X_, setup_Y_, at->X, at->Y) : 0;
}

double GsiReader::Apart(const Sight& a, const Sight& b, double reach) {
  return SightsApart(a.direction, a.measured ? a.distance : reach, b.direction, b.measured ? b.distance : reach);
}

void GsiReader::SplitIntoPoints(Target& target, double reach) const {
  target.points = 1;
  if (target.sights.size() == 1) return;
  std::vector<const Sight*> firsts = {&target.sights.front()};
  for (Sight& sight : target.sights) {
    const auto near = std::find_if(firsts.begin(), firsts.end(), [&](const Sight* first) {
      return !(Apart(*first, sight, reach) > options_.same_point_m);
    });
    sight.point = static_cast<std::size_t>(near - firsts.begin());
    if (near == firsts.end()) firsts.push_back(&sight);
  }
  target.points = firsts.size();
}

const GsiReader::Sight& GsiReader::FirstOf(const Target& target, std::size_t point) {
  return *std::find_if(target.sights.begin(), target.sights.end(),
                       [&](const Sight& sight) { return sight.point == point; });
}

const GsiReader::Sight* GsiReader::OtherTargetHeight(const Target& target, std::size_t point) {
  const Sight& first = FirstOf(target, point);
  const auto other = std::find_if(target.sights.begin(), target.sights.end(), [&](const Sight& sight) {
    return sight.point == point && sight.target_height != first.target_height;
  });
  return other == target.sights.end() ? nullptr : &*other;
}

const GsiReader::Sight* GsiReader::FirstCoded(const Target& target, std::size_t point) {
  const auto first = std::find_if(target.sights.begin(), target.sights.end(),
                                  [&](const Sight& sight) { return sight.point == point && !sight.code.empty(); });
  return first == target.sights.end() ? nullptr : &*first;
}

const GsiReader::Sight* GsiReader::OtherCode(const Target& target, std::size_t point) {
  const Sight* first = FirstCoded(target, point);
  if (first == nullptr) return nullptr;
  const auto other = std::find_if(target.sights.begin(), target.sights.end(), [&](const Sight& sight) {
    return sight.point == point && !sight.code.empty() && sight.code != first->code;
  });
  return other == target.sights.end() ? nullptr : &*other;
}

// Sights of one point taken at other target heights give it no height, as no one zenith angle and
// slope distance stand for them; its X and Y are as ever. Of other codes, the first holds.
void GsiReader::CheckAgreement(const Target& target, std::size_t point, std::string_view what) {
  const Sight& first = FirstOf(target, point);
  if (const Sight* other = OtherTargetHeight(target, point)) {
    Reason reason(Cause::kTargetHeightsDiffer, {{"what", std::string(what)},
                                                {"id", target.id},
                                                {"at_line", std::to_string(other->line)},
                                                {"first_line", std::to_string(first.line)}});
    // A height left out is none: the part is not there.
    if (other->target_height) reason.args.push_back({"height", FixedText(*other->target_height, 3)});
    if (first.target_height) reason.args.push_back({"first_height", FixedText(*first.target_height, 3)});
    RefuseLine(other->line, reason);
  }
  if (const Sight* other = OtherCode(target, point)) {
    const Sight& coded = *FirstCoded(target, point);
    RefuseLine(other->line, {Cause::kCodesDiffer,
                             {{"what", std::string(what)},
                              {"id", target.id},
                              {"code", other->code},
                              {"at_line", std::to_string(other->line)},
                              {"first_code", coded.code},
                              {"first_line", std::to_string(coded.line)}}});
  }
}

void GsiReader::EndSetup() {
  if (!in_setup_) return;
  if (station_pending_) {
    station_record_.id = station_id_;
    station_record_.computed_from = station_from_;
    station_record_.instrument_height = instrument_height_;
    handler_.OnRecord(station_record_);
    station_pending_ = false;
  }
  // Each target is a reference where its coordinates are known, or where a point computed before
  // lies where its sight does; a point otherwise, or several where its sights lie apart.
  const std::string tolerance = FixedText(options_.same_point_m, 3);
  for (Target& target : Targets()) {
    target.reference = Find(target.id, target.at);
    const double reach = Reach(target, target.reference ? &target.at : nullptr);
    SplitIntoPoints(target, reach);
    const Sight& first = target.sights.front();
    if (target.reference && target.at.computed != nullptr && target.points == 1 && setup_placed_) {
      // A point computed before is this one only where the distance measured to it agrees.
      const double apart =
          reach != 0 ? std::fabs(PointsApart(setup_X_, setup_Y_, target.at.X, target.at.Y) - reach) : 0;
      if (apart > options_.same_point_m) {
        target.reference = false;
        RefuseLine(first.line, {Cause::kComputedPointApart,
                                {{"id", target.id},
                                 {"apart", FixedText(apart, 3)},
                                 {"station", target.at.computed->station},
                                 {"tolerance", tolerance}}});
      }
    }
    // One sight agrees with itself.
    const std::string_view what = target.reference ? "reference" : "point";
    for (std::size_t point = 0; target.sights.size() > 1 && point < (target.reference ? 1 : target.points); ++point) {
      CheckAgreement(target, point, what);
    }
    for (std::size_t point = 1; point < target.points; ++point) {
      const Sight& other = FirstOf(target, point);
      const Reason reason(target.reference ? Cause::kReferenceSightsApart : Cause::kPointSightsApart,
                          {{"id", target.id},
                           {"at_line", std::to_string(other.line)},
                           {"apart", FixedText(Apart(first, other, reach), 3)},
                           {"first_line", std::to_string(first.line)},
                           {"tolerance", tolerance}});
      if (target.reference) {
        Refuse(other.line, reason, RecordKind::kRef, target.id);
      } else {
        RefuseLine(other.line, reason);
      }
    }
    if (target.reference) continue;
    for (std::size_t point = 0; point < target.points; ++point) {
      if (std::none_of(target.sights.begin(), target.sights.end(),
                       [&](const Sight& sight) { return sight.point == point && sight.measured; })) {
        Refuse(FirstOf(target, point).line, {Cause::kNoDistance, {{"id", target.id}}}, RecordKind::kPoint, target.id);
      }
    }
  }
  // What was refused in the setup, in line order; then its references, each in the order of its
  // first sight, then its points in the order of theirs, a target's sights apart each in its place.
  std::stable_sort(held_.begin(), held_.end(), [](const Refusal& a, const Refusal& b) { return a.line < b.line; });
  for (const Refusal& held : held_) Emit(held);
  held_.clear();
  in_setup_ = false;
  points_.clear();
  for (const Target& target : Targets()) {
    if (target.reference) {
      HandOut(target, 0, RecordKind::kRef);
      continue;
    }
    for (std::size_t point = 0; point < target.points; ++point) {
      points_.push_back({point == 0 ? target.sights.front().line : FirstOf(target, point).line, &target, point});
    }
  }
  // Mostly in order already: each target's first point is, and a target seldom gives more.
  const auto by_line = [](const PointOrder& a, const PointOrder& b) { return a.line < b.line; };
  if (!std::is_sorted(points_.begin(), points_.end(), by_line))
    std::stable_sort(points_.begin(), points_.end(), by_line);
  for (const PointOrder& point : points_) HandOut(*point.target, point.point, RecordKind::kPoint);
  target_count_ = 0;
  ++setup_number_;
  setup_placed_ = false;
}

// One record of a target: its sights that give one point, reduced.
void GsiReader::HandOut(const Target& target, std::size_t point, RecordKind kind) {
  if (target.sights.size() == 1) return HandOutOne(target, kind);
  directions_.clear();
  distances_.clear();
  zeniths_.clear();
  slopes_.clear();
  for (const Sight& sight : target.sights) {
    if (sight.point != point) continue;
    directions_.push_back(sight.direction);
    if (sight.measured) distances_.push_back(sight.distance);
    if (sight.zenith) zeniths_.push_back(*sight.zenith);
    if (sight.slope) slopes_.push_back(*sight.slope);
  }
  if (kind == RecordKind::kPoint && distances_.empty()) return;  // refused above
  Record record;
  record.kind = kind;
  record.id = target.id;
  record.line = FirstOf(target, point).line;
  record.chains = true;
  const ReducedSights reduced = ReduceDirections(directions_);
  record.direction = reduced.mean;
  record.sights = directions_.size();
  record.direction_spread = reduced.spread;
  if (!distances_.empty()) {
    const ReducedSights measured = ReduceDistances(distances_);
    record.distance = measured.mean;
    record.distance_spread = measured.spread;
  }
  // Zenith angles and slope distances averaged as the distances are, at the one target height.
  if (OtherTargetHeight(target, point) == nullptr) {
    if (!zeniths_.empty()) record.zenith = ReduceDistances(zeniths_).mean;
    if (!slopes_.empty()) record.slope = ReduceDistances(slopes_).mean;
    record.target_height = FirstOf(target, point).target_height;
  }
  if (const Sight* coded = FirstCoded(target, point)) record.code = coded->code;
  if (kind == RecordKind::kRef) PlaceReference(target, !distances_.empty(), record);
  handler_.OnRecord(record);
}

// A target of one sight, the most common: the means of one value are the value, exactly (the sum
// of a zero and a -0 is +0, as the distances' mean has it), and every spread is 0.
void GsiReader::HandOutOne(const Target& target, RecordKind kind) {
  const Sight& sight = target.sights.front();
  if (kind == RecordKind::kPoint && !sight.measured) return;  // refused above
  const auto mean = [](double value) { return value == 0 ? 0.0 : value; };
  Record record;
  record.kind = kind;
  record.id = target.id;
  record.line = sight.line;
  record.chains = true;
  record.direction = sight.direction;
  if (sight.measured) record.distance = mean(sight.distance);
  if (sight.zenith) record.zenith = mean(*sight.zenith);
  if (sight.slope) record.slope = mean(*sight.slope);
  record.target_height = sight.target_height;
  record.code = sight.code;
  if (kind == RecordKind::kRef) PlaceReference(target, sight.measured, record);
  handler_.OnRecord(record);
}

void GsiReader::PlaceReference(const Target& target, bool measured, Record& record) {
  record.x = target.at.X;
  record.y = target.at.Y;
  record.has_distance = measured;
  record.height = target.at.height;
  if (target.at.computed != nullptr) record.computed_from = target.at.computed->station;
}

}  // namespace polar::station
