// What a station run tells its observers, in input order: each list of known coordinates read; the
// design points to set out; each station as it starts, its orientation, its points, its spreads, its
// design points set out and its end; every refused line, station or input. The run writes no text
// and knows no stream: the text output (station/text_output.hpp) is one observer, the page's results
// another, and BothObservers tells two. Views and spans are valid during the call only.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rtl/errors.hpp"
#include "station/causes.hpp"
#include "station/known_lists.hpp"
#include "survey/free_station.hpp"
#include "survey/station.hpp"

namespace polar::station {

// A station's record taken: its id, its place and its coordinates. A station whose own record is
// refused has none, and only its end is told (StationRefused, cause kRecordRefused). A free station
// has none yet: they come with its orientation (StationOriented::free).
struct StationStarted {
  std::string_view id;
  std::string_view file;
  std::size_t line = 0;
  double X = 0;
  double Y = 0;
  std::string_view computed_from;  // the station its coordinates were computed from, if they were
  bool free = false;
};

// A reference's part in its station's height, where its height is known and it was sighted with a
// zenith angle and a slope distance: its known height, the station's height its sight gives, and
// that height's residual from the station's, in mm, once the station is oriented (zero before).
struct ReferenceHeight {
  double known = 0;
  double station = 0;
  double residual_mm = 0;
};

// A reference taken by a station, in the order given: its sight, and its residual once the station
// is oriented (zero before).
struct TakenReference {
  std::string_view id;
  const ReferenceSight* sight = nullptr;
  Residual residual;
  std::string_view computed_from;  // the station its coordinates were computed from, if they were
  std::optional<ReferenceHeight> height;
  // A free station's reference with a distance measured: the adjusted distance less the measured,
  // in mm.
  std::optional<double> distance_residual_mm;
};

// The reference whose residual is largest in magnitude, the first of equals: the one the report's
// last line and the residual limit name. At least one.
inline const TakenReference& LargestResidual(std::span<const TakenReference> refs) {
  const TakenReference* largest = &refs.front();
  for (const TakenReference& ref : refs) {
    if (std::fabs(ref.residual.cc) > std::fabs(largest->residual.cc)) largest = &ref;
  }
  return *largest;
}

// The reference whose distance residual is largest in magnitude, the first of equals, among a free
// station's references with a distance: the one --max-distance-residual names. Null when none has one.
inline const TakenReference* LargestDistanceResidual(std::span<const TakenReference> refs) {
  const TakenReference* largest = nullptr;
  for (const TakenReference& ref : refs) {
    if (ref.distance_residual_mm &&
        (largest == nullptr || std::fabs(*ref.distance_residual_mm) > std::fabs(*largest->distance_residual_mm))) {
      largest = &ref;
    }
  }
  return largest;
}

// The reference whose height residual is largest in magnitude, the first of equals, among those
// that give the station's height: the one the height's report line and --max-height-residual name.
// Null when none does.
inline const TakenReference* LargestHeightResidual(std::span<const TakenReference> refs) {
  const TakenReference* largest = nullptr;
  for (const TakenReference& ref : refs) {
    if (ref.height &&
        (largest == nullptr || std::fabs(ref.height->residual_mm) > std::fabs(largest->height->residual_mm))) {
      largest = &ref;
    }
  }
  return largest;
}

// Where a station's height comes from: none, its record, or the mean of the heights its references
// give (those of TakenReference::height).
enum class HeightSource : std::uint8_t { kNone, kGiven, kReferences };

// How a station was oriented: the plain mean of its references' constants, their mean weighted by
// the distances, or in the field (the constant 0, the references a check).
enum class Orientation : std::uint8_t { kPlainMean, kWeightedMean, kInTheField };

// A station oriented, at its first point or its end: what the report block shows. The residual
// limit may still refuse it (StationRefused follows at its end).
struct StationOriented {
  std::string_view id;
  Orientation how = Orientation::kPlainMean;
  double mean = 0;
  std::span<const TakenReference> references;
  std::string_view computed_from;  // the station its own coordinates were computed from, if they were
  HeightSource height_from = HeightSource::kNone;
  double height = 0;  // the station's height, where it has one
  double X = 0;       // the station's coordinates
  double Y = 0;
  double instrument_height = 0;  // 0 when its record gives none
  // A free station's adjustment: its coordinates, their standard deviations, the residuals (those
  // of `references` are its own). Null for a station of known coordinates.
  const FreeStation* free = nullptr;
  bool free_scale = false;  // with its scale estimated
};

// The code that marks a free station among the points.
inline constexpr std::string_view kFreeStationCode = "free-station";

// A new point, computed from the station before it; or a free station, fixed from its references,
// its code kFreeStationCode.
struct PointComputed {
  std::string_view station;
  std::string_view id;
  std::size_t line = 0;
  double X = 0;
  double Y = 0;
  std::optional<double> H;  // none where the sight or its station gives no height
  std::string_view code;    // empty: none
  bool free_station = false;
};

// An id of a GSI setup sighted more than once: how often, and the spreads of its directions (cc)
// and of its measured distances (mm), in the order of its records.
struct RepeatedSight {
  std::string id;
  std::size_t sights;
  double direction_spread;
  double distance_spread;
};

// Why a station was not oriented.
enum class StationCause : std::uint8_t {
  kRecordRefused,         // its own record was refused
  kReferenceRefused,      // one of its references was
  kNoReference,           // none was given, and the directions are not azimuths
  kOrientedByInstrument,  // none was given, but its block holds the instrument's orientation
  kResidualOverLimit,     // `reference`'s residual exceeds --max-residual
  kFreeStationRefused,    // a free station its references do not fix, for `free_fault`
  kDistanceOverLimit,     // a free station's `reference`'s distance residual exceeds --max-distance-residual
};

// A station refused, at its end: its points were skipped.
struct StationRefused {
  std::string_view id;   // "at line N" for a record refused before its id was read
  bool unnamed = false;  // so refused
  std::string_view file;
  std::size_t line = 0;
  StationCause cause = StationCause::kRecordRefused;
  std::size_t skipped = 0;  // its points
  std::span<const TakenReference> references;
  const TakenReference* reference = nullptr;              // for kResidualOverLimit and kDistanceOverLimit: the
                                                          // one over the limit, of those
  double limit_cc = 0;                                    // and the limit, in cc
  double limit_mm = 0;                                    // or in mm
  FreeStationFault free_fault = FreeStationFault::kNone;  // for kFreeStationRefused
};

// An oriented station's heights refused, at its end: `reference`'s height residual exceeds
// --max-height-residual. Its points kept their X and Y; the `without_height` of them sighted with a
// zenith angle and a slope distance got no height.
struct HeightsRefused {
  std::string_view id;
  std::string_view file;
  std::size_t line = 0;
  const TakenReference* reference = nullptr;
  double limit_mm = 0;
  std::size_t without_height = 0;
};

// A point to set out, from the lists of --stakeout: its id and what its line gave.
struct DesignPoint {
  std::string id;
  KnownPoint at;
};

// A design point set out from an oriented station, at the station's end: the azimuth to it and the
// circle reading to set (grads), its distance, and where it and the station both have a height, its
// height and its height over the instrument's axis.
struct DesignPointSetOut {
  std::string_view station;
  std::string_view id;
  double azimuth = 0;
  double direction = 0;
  double distance = 0;
  std::optional<double> height;
  double over_instrument = 0;
};

// A line of an input refused, and why.
struct LineRefused {
  std::string_view file;
  std::size_t line = 0;
  const Reason& reason;
};

class StationObserver {
 public:
  virtual ~StationObserver() = default;
  virtual void OnStationStarted(const StationStarted& station) = 0;
  virtual void OnStationOriented(const StationOriented& station) = 0;
  virtual void OnPointComputed(const PointComputed& point) = 0;
  // At the station's end, before its refusal if any: its ids sighted more than once, never empty.
  virtual void OnRepeatedSights(std::string_view station, std::span<const RepeatedSight> repeated) = 0;
  virtual void OnStationRefused(const StationRefused& station) = 0;
  // At an oriented station's end, before its end is told.
  virtual void OnHeightsRefused(const HeightsRefused& /*station*/) {}
  // A station's end, after all else it is told: its points, its spreads, its refusal, its design
  // points set out.
  virtual void OnStationEnded(std::string_view /*station*/) {}
  // The design points of --stakeout, in the order of their lists, once the lists are read: before
  // any station. Told only where --stakeout names a list, even one that gave no point.
  virtual void OnDesignPointsRead(std::span<const DesignPoint> /*points*/) {}
  // A design point set out from an oriented station, before the station's end is told.
  virtual void OnDesignPointSetOut(const DesignPointSetOut& /*point*/) {}
  virtual void OnLineRefused(const LineRefused& line) = 0;
  // An input read to its end that gave no station: none began in it, and none went on into it from
  // the input before.
  virtual void OnNoStation(std::string_view /*input*/) {}
  // An input that cannot be opened, or whose read failed (what was read of it before counts).
  virtual void OnInputFailed(std::string_view name, IoResult result) = 0;
  // An input named that is a directory. (The page's inputs are text, never one.)
  virtual void OnInputIsDirectory(std::string_view /*name*/) {}
  // A list of known coordinates read to its end, before any input of observations; a list refused
  // by its header is not told.
  virtual void OnKnownListRead(const KnownListRead& list) = 0;
  // The run has taken one record or one refused line, or reached its end: where an observer that
  // writes checks its devices.
  virtual void OnRecordTaken() {}
};

// Tells two observers every event, the first before the second.
class BothObservers final : public StationObserver {
 public:
  BothObservers(StationObserver& first, StationObserver& second) : first_(first), second_(second) {}

  void OnStationStarted(const StationStarted& station) override { Both(&StationObserver::OnStationStarted, station); }
  void OnStationOriented(const StationOriented& station) override {
    Both(&StationObserver::OnStationOriented, station);
  }
  void OnPointComputed(const PointComputed& point) override { Both(&StationObserver::OnPointComputed, point); }
  void OnRepeatedSights(std::string_view station, std::span<const RepeatedSight> repeated) override {
    Both(&StationObserver::OnRepeatedSights, station, repeated);
  }
  void OnStationRefused(const StationRefused& station) override { Both(&StationObserver::OnStationRefused, station); }
  void OnHeightsRefused(const HeightsRefused& station) override { Both(&StationObserver::OnHeightsRefused, station); }
  void OnStationEnded(std::string_view station) override { Both(&StationObserver::OnStationEnded, station); }
  void OnDesignPointsRead(std::span<const DesignPoint> points) override {
    Both(&StationObserver::OnDesignPointsRead, points);
  }
  void OnDesignPointSetOut(const DesignPointSetOut& point) override {
    Both(&StationObserver::OnDesignPointSetOut, point);
  }
  void OnLineRefused(const LineRefused& line) override { Both(&StationObserver::OnLineRefused, line); }
  void OnNoStation(std::string_view input) override { Both(&StationObserver::OnNoStation, input); }
  void OnInputFailed(std::string_view name, IoResult result) override {
    Both(&StationObserver::OnInputFailed, name, result);
  }
  void OnInputIsDirectory(std::string_view name) override { Both(&StationObserver::OnInputIsDirectory, name); }
  void OnKnownListRead(const KnownListRead& list) override { Both(&StationObserver::OnKnownListRead, list); }
  void OnRecordTaken() override { Both(&StationObserver::OnRecordTaken); }

 private:
  template <class... Params, class... Args>
  void Both(void (StationObserver::*event)(Params...), const Args&... args) {
    (first_.*event)(args...);
    (second_.*event)(args...);
  }

  StationObserver& first_;
  StationObserver& second_;
};

}  // namespace polar::station
