// The design points of --stakeout set out from each oriented station at its end: an observer of the
// station run that tells another the lines to set out, and the design points that a station cannot
// set out as refused lines of their lists. No text and no stream here.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "station/events.hpp"
#include "station/known_lists.hpp"

namespace polar::station {

class StakeoutRun final : public StationObserver {
 public:
  // Tells `out` the design points read and, station by station, each one set out or refused.
  explicit StakeoutRun(StationObserver& out) : out_(out) {}

  // The points the lists named `lists` gave, as their reader took them: in the order of the lists,
  // and within each in the order of its lines (an id given again in its later place, which holds).
  // Tells them to `out`.
  void TakeDesignPoints(const KnownPoints& design, std::span<const std::string_view> lists);

  void OnStationStarted(const StationStarted& /*station*/) override {}
  void OnStationOriented(const StationOriented& station) override;
  void OnPointComputed(const PointComputed& /*point*/) override {}
  void OnRepeatedSights(std::string_view /*station*/, std::span<const RepeatedSight> /*repeated*/) override {}
  void OnStationRefused(const StationRefused& /*station*/) override { oriented_.reset(); }
  void OnHeightsRefused(const HeightsRefused& /*station*/) override;
  void OnStationEnded(std::string_view station) override;
  void OnLineRefused(const LineRefused& /*line*/) override {}
  void OnInputFailed(std::string_view /*name*/, IoResult /*result*/) override {}
  void OnKnownListRead(const KnownListRead& /*list*/) override {}

  // Whether a station refused a design point.
  [[nodiscard]] bool RefusedAny() const { return refused_any_; }

 private:
  // The station oriented, until its end or its refusal.
  struct Oriented {
    double X = 0;
    double Y = 0;
    double mean = 0;
    std::optional<double> height;  // none without one, or once its heights are refused
    double instrument_height = 0;
  };

  // A design point the station cannot set out from `station`: its list's line refused, for `why`.
  void Refuse(const DesignPoint& point, Cause why, std::string_view station);

  StationObserver& out_;
  std::vector<DesignPoint> points_;
  std::optional<Oriented> oriented_;
  bool refused_any_ = false;
};

}  // namespace polar::station
