/*
 * Keeps the latest oriented station and, when that station ends, computes the setting out of every
 * held design point from it. The design points must be taken before the first station ends, since
 * each station walks the same sorted list. Refused heights only strip the station's height, so its
 * points are still set out in plan. Each point ends as one line set out or one refusal.
 */
#include "station/stakeout_run.hpp"

#include <algorithm>
#include <string>

#include "rtl/errors.hpp"
#include "survey/stakeout.hpp"

namespace polar::station {

void StakeoutRun::TakeDesignPoints(const KnownPoints& design, std::span<const std::string_view> lists) {
  points_.clear();
  for (const auto& [id, at] : design) points_.push_back({id, at});
  // A point's list by its name, the first of that name: a list named twice gave its points again at
  // the same lines.
  const auto list_of = [&](const DesignPoint& point) { return std::find(lists.begin(), lists.end(), point.at.file); };
  std::sort(points_.begin(), points_.end(), [&](const DesignPoint& a, const DesignPoint& b) {
    const auto list_a = list_of(a);
    const auto list_b = list_of(b);
    return list_a != list_b ? list_a < list_b : a.at.line < b.at.line;
  });
  out_.OnDesignPointsRead(points_);
}

void StakeoutRun::OnStationOriented(const StationOriented& station) {
  std::optional<double> height;
  // Left empty rather than 0, which is a valid height.
  if (station.height_from != HeightSource::kNone) height = station.height;
  oriented_ = Oriented{station.X, station.Y, station.mean, height, station.instrument_height};
}

void StakeoutRun::OnHeightsRefused(const HeightsRefused& /*station*/) {
  if (oriented_) oriented_->height.reset();
}

void StakeoutRun::OnStationEnded(std::string_view station) {
  if (!oriented_) return;
  // Copied first because the reset destroys the original; a second end without a new orientation
  // then does nothing.
  const Oriented s = *oriented_;
  oriented_.reset();
  for (const DesignPoint& point : points_) {
    DesignPointSetOut line;
    line.station = station;
    line.id = point.id;
    try {
      const SettingOut setting = SetOut(s.X, s.Y, s.mean, point.at.X, point.at.Y);
      line.azimuth = setting.azimuth;
      line.direction = setting.direction;
      line.distance = setting.distance;
    } catch (const EInvalidOp&) {
      Refuse(point, Cause::kDesignOnStation, station);
      continue;
    } catch (const EMathError&) {
      Refuse(point, Cause::kDesignOverflow, station);
      continue;
    }
    // Without both heights the point still goes out, with its height fields untouched.
    if (point.at.height && s.height) {
      try {
        line.over_instrument = HeightOverInstrument(*point.at.height, *s.height, s.instrument_height);
      } catch (const EMathError&) {
        // An overflow here refuses the whole point, although its azimuth and distance were found.
        Refuse(point, Cause::kDesignHeightOverflow, station);
        continue;
      }
      line.height = point.at.height;
    }
    out_.OnDesignPointSetOut(line);
  }
}

void StakeoutRun::Refuse(const DesignPoint& point, Cause why, std::string_view station) {
  refused_any_ = true;
  const Reason reason(why, {{"id", point.id}, {"station", std::string(station)}});
  out_.OnLineRefused({point.at.file, point.at.line, reason});
}

}  // namespace polar::station
