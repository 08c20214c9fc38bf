// Orientation constants, their mean, and the new point by the polar method.
#pragma once

namespace polar {

// The orientation constant of a reference point: its azimuth minus the direction measured to it.
double OrientationConstant(double azimuth, double direction);

// Stores the mean orientation constant o, then the new point's XP and YP: the distance d along
// the direction (o + rP) from the station (Xs, Ys).
void SolveNewPoint(double oA, double oB, double rP, double d, double Xs, double Ys, double& o, double& XP, double& YP);

}  // namespace polar
