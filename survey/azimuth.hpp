// The azimuth of a reference point seen from the station, in grads.
#pragma once

namespace polar {

// From the station (Xs, Ys) and the point (X, Y), stores the coordinate differences dX = X - Xs and
// dY = Y - Ys, the arctangent phi of dY / dX in radians and the azimuth in grads, counted from +X
// toward +Y. Each is evaluated in extended precision from the doubles already stored and rounded
// once to a double as it is stored.
//
// The azimuth by quarter of the turn, zeros of either sign counting as 0:
//   dX > 0, dY > 0: (200/pi) phi, from 0 to 100;    dX < 0, dY != 0: (200/pi) phi + 200;
//   dX > 0, dY < 0: (200/pi) phi + 400;             on the axes: 400 (+X, not 0), 100 (+Y),
//   200 (-X) and 300 (-Y) exactly.
// On the Y axis (dX = 0, dY != 0) no quotient is formed and phi is +-pi/2 rounded to a double.
//
// A floating-point fault raises its EMathError before the value concerned is stored: EOverflow for
// a difference beyond the range of a double, EInvalidOp for a point on the station (dX = dY = 0),
// where the quotient 0/0 has no direction.
void AzimuthGrads(double Xs, double Ys, double X, double Y, double& dX, double& dY, double& phi, double& azimuth);

}  // namespace polar
