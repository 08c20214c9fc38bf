#include "survey/azimuth.hpp"

#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"

namespace polar {

void AzimuthGrads(double Xs, double Ys, double X, double Y, double& dX, double& dY, double& phi, double& azimuth) {
  dX = Store(static_cast<Real>(X) - Xs);
  dY = Store(static_cast<Real>(Y) - Ys);

  // On the Y axis the quotient would divide by zero; the arctangent there is +-pi/2 itself. Everywhere
  // else the quotient is formed first: on the station it is 0/0, an invalid operation, which Store
  // raises before phi is written.
  if (dX == 0 && dY != 0) {
    phi = dY > 0 ? kHalfPi : -kHalfPi;
  } else {
    phi = Store(Atan(static_cast<Real>(dY) / dX));
  }

  if (dX > 0 && dY > 0) {
    azimuth = Store(kRadiansToGrads * phi);
  } else if (dX < 0 && dY != 0) {  // phi < 0 in the second quarter, > 0 in the third
    azimuth = Store(kRadiansToGrads * phi + kHalfTurn);
  } else if (dX > 0 && dY < 0) {
    azimuth = Store(kRadiansToGrads * phi + kFullTurn);
  } else if (dX > 0) {  // dY = 0: due +X, a full turn rather than 0
    azimuth = Store(kFullTurn);
  } else if (dX < 0) {  // dY = 0: due -X
    azimuth = Store(kHalfTurn);
  } else if (dY > 0) {  // dX = 0: due +Y
    azimuth = Store(kQuarterTurn);
  } else {  // dX = 0, dY < 0: due -Y (dY = 0 as well has already failed above)
    azimuth = Store(kHalfTurn + kQuarterTurn);
  }
}

}  // namespace polar
