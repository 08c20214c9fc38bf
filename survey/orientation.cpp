#include "survey/orientation.hpp"
// placeholder
namespace polar {
double OrientationConstant(double azimuth, double direction) {
  return azimuth - direction;
}
void SolveNewPoint(double, double, double, double, double Xs, double Ys, double& o, double& XP, double& YP) {
  o = 0;
  XP = Xs;
  YP = Ys;
}
}  // namespace polar
