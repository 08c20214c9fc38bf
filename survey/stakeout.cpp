#include "survey/stakeout.hpp"

#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"
#include "survey/azimuth.hpp"
#include "survey/station.hpp"

namespace polar {

SettingOut SetOut(double Xs, double Ys, double o, double X, double Y) {
  double dX = 0;
  double dY = 0;
  double phi = 0;
  SettingOut setting;
  AzimuthGrads(Xs, Ys, X, Y, dX, dY, phi, setting.azimuth);
  setting.direction = CircleReading(setting.azimuth, o);
  // PointsApart shows a distance beyond the range of a double as an infinity, which Store refuses.
  setting.distance = Store(PointsApart(Xs, Ys, X, Y));
  return setting;
}

double CircleReading(double azimuth, double o) {
  const Real difference = static_cast<Real>(azimuth) - o;
  // The whole turns apart, exact; subtracted as a value of its own, since the software type's
  // a - b * c gives -0 where a and b * c are both 0.
  const Real turns = kFullTurn * NearbyInteger(difference / kFullTurn);
  Real reading = difference - turns;
  if (reading < 0) reading += kFullTurn;
  const double stored = Store(reading);
  // A zero of either sign, and a full turn, are the circle's 0.
  return stored > 0 && stored < kFullTurn ? stored : 0.0;
}

double HeightOverInstrument(double design_height, double station_height, double instrument_height) {
  return Store(design_height - (static_cast<Real>(station_height) + instrument_height));
}

}  // namespace polar
