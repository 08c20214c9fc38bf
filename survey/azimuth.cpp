#include "survey/azimuth.hpp"
// placeholder
namespace polar {
void AzimuthGrads(double, double, double, double, double& dX, double& dY, double& phi, double& azimuth) {
  dX = dY = phi = azimuth = 0;
}
}  // namespace polar
