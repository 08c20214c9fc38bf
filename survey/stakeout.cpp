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
  Real reading = difference - kFullTurn * NearbyInteger(difference / kFullTurn);
  if (reading < 0) reading += kFullTurn;
  const double stored = Store(reading);
  return stored < kFullTurn ? stored : 0.0;
}

double HeightOverInstrument(double design_height, double station_height, double instrument_height) {
  return Store(design_height - (static_cast<Real>(station_height) + instrument_height));
}

}  // namespace polar
