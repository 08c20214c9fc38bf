// Orientation constants, their mean, and the new point by the polar method.
#pragma once

#include "rtl/real.hpp"

namespace polar {

// The orientation constant of a reference point: its azimuth minus the direction measured to it,
// rounded once to a double. No angle is brought into a range.
double OrientationConstant(double azimuth, double direction);

// Stores the mean orientation constant o, then the new point's XP and YP: the distance d along
// the direction t = (o + rP) pi/200 from the station (Xs, Ys), XP = Xs + d cos t, YP = Ys + d sin t.
//
// The mean is taken across the shorter arc between the two constants: with D = oB - oA (exactly),
// o = (oA + oB) / 2 when |D| <= 200, otherwise o = (oA + oB - 400k) / 2 with k the whole number
// nearest D / 400, ties toward zero. Neither o nor o + rP is brought into a range: 399.9 and 0.1
// give 400, 0.1 and 399.9 give about 0 (-1.1e-14, what the two decimals leave). t is an extended
// intermediate, formed afresh for the sine.
//
// Each result is evaluated in extended precision and rounded once to a double as it is stored; a
// floating-point fault (EOverflow for a coordinate beyond the range of a double) raises its
// EMathError before that result is stored.
void SolveNewPoint(double oA, double oB, double rP, double d, double Xs, double Ys, double& o, double& XP, double& YP);

// The whole turns k that bring `other` within 200 grads of `first`: 0 when D = other - first
// (exactly) lies within [-200, 200], otherwise the whole number nearest to D / 400, ties toward
// zero; the rule by which SolveNewPoint takes the shorter arc. other - 400 k is then the constant
// on first's side of the circle.
Real TurnsApart(double first, double other);

// The new point at `distance` along `direction` from the station (Xs, Ys) with the orientation
// constant `o`: XP = Xs + d cos t and YP = Ys + d sin t with t = (o + direction) pi/200 as above,
// each rounded once; raises EOverflow before a result beyond the range of a double is stored.
void PolarPoint(double o, double direction, double distance, double Xs, double Ys, double& XP, double& YP);

}  // namespace polar
