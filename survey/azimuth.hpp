// The azimuth of a reference point seen from the station, in grads.
#pragma once

namespace polar {

// From the station (Xs, Ys) and the point (X, Y), stores the coordinate differences dX and dY, the
// arctangent phi of dY / dX in radians and the azimuth in grads, counted from +X toward +Y.
// Each is rounded once to a double as it is stored; a floating-point fault raises its EMathError.
void AzimuthGrads(double Xs, double Ys, double X, double Y, double& dX, double& dY, double& phi, double& azimuth);

}  // namespace polar
