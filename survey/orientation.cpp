#include "survey/orientation.hpp"

#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"

namespace polar {

namespace {

// The whole number of turns k nearest to D / 400, ties toward zero, where D = diff + error exactly
// (error being what the extended difference lost) and |D| > 200.
//
// For |diff| < 2^66 the choice is exact: k0 < 2^58 makes 400 k0 exact, diff - 400 k0 is exact
// (the two lie within a factor of 2 of each other, or k0 is 0), and diff, 400 k0 and 200 all lie on
// the grid of diff's last place, which is at most 4 while |error| is at most half of it; so comparing
// the remainder with +-200 and breaking equality by the sign of error settles which side D lies on.
// Beyond 2^66 the inputs themselves are more than a turn apart from their neighbours and k is only
// the nearest to the extended quotient. k stays in Real, so no size of D can overflow it.
Real WholeTurns(Real diff, Real error) {
  Real k = NearbyInteger(diff / kFullTurn);
  const Real rest = diff - kFullTurn * k;
  if (rest > kHalfTurn || (rest == kHalfTurn && (error > 0 || (error == 0 && k < 0)))) {
    k += 1;
  } else if (rest < -kHalfTurn || (rest == -kHalfTurn && (error < 0 || (error == 0 && k > 0)))) {
    k -= 1;
  }
  return k;
}

}  // namespace

Real TurnsApart(double first, double other) {
  // D = other - first as an extended value and the part the rounding lost (both exact, since the
  // extended range holds every difference of doubles).
  const auto [diff, error] = TwoSum<Real>(other, -static_cast<Real>(first));
  const bool within_half_turn =
      Abs(diff) < kHalfTurn || (diff == kHalfTurn && error <= 0) || (diff == -kHalfTurn && error >= 0);
  return within_half_turn ? Real(0) : WholeTurns(diff, error);
}

double OrientationConstant(double azimuth, double direction) {
  return Store(static_cast<Real>(azimuth) - direction);
}

void SolveNewPoint(double oA, double oB, double rP, double d, double Xs, double Ys, double& o, double& XP, double& YP) {
  const Real k = TurnsApart(oA, oB);
  if (k == 0) {
    o = Store((static_cast<Real>(oA) + oB) / 2);
  } else {
    o = Store((static_cast<Real>(oA) + oB - kFullTurn * k) / 2);
  }
  PolarPoint(o, rP, d, Xs, Ys, XP, YP);
}

void PolarPoint(double o, double direction, double distance, double Xs, double Ys, double& XP, double& YP) {
  XP = Store(Xs + distance * Cos((static_cast<Real>(o) + direction) * kGradsToRadians));
  YP = Store(Ys + distance * Sin((static_cast<Real>(o) + direction) * kGradsToRadians));
}

}  // namespace polar
