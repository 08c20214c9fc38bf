#include "survey/station.hpp"

#include <cstddef>

#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"
#include "survey/azimuth.hpp"

namespace polar {

namespace {

// 1 grad in cc, and 1 m in mm: exact.
constexpr int kCcPerGrad = 10000;
constexpr int kMmPerMetre = 1000;

// The distance to a reference in extended precision: finite for any two doubles, unlike the double
// it is shown as, so the weights and the deviations computed from it are too.
Real DistanceOf(const ReferenceSight& ref) {
  return Sqrt(static_cast<Real>(ref.dX) * ref.dX + static_cast<Real>(ref.dY) * ref.dY);
}

// The plain mean of `count` angles, angle(i) the i-th, each brought to the first one's side of the
// circle by whole turns. The sum runs in their order, each term formed as the dialog forms its two:
// for two orientation constants, ((oA + oB) - 400 k) / 2, which is SolveNewPoint's expression (with
// k = 0 the subtraction of +0 leaves the sum as it is, a zero's sign included).
template <class Angle>
double MeanOnFirstSide(std::size_t count, Angle angle) {
  const double first = angle(0);
  Real sum = first;
  for (std::size_t i = 1; i < count; ++i) sum = sum + angle(i) - kFullTurn * TurnsApart(first, angle(i));
  return Store(sum / static_cast<Real>(count));
}

}  // namespace

void SightReference(double Xs, double Ys, ReferenceSight& ref) {
  AzimuthGrads(Xs, Ys, ref.X, ref.Y, ref.dX, ref.dY, ref.phi, ref.azimuth);
  ref.orientation = OrientationConstant(ref.azimuth, ref.direction);
  ref.distance = StoreOrInfinity(DistanceOf(ref));
}

double MeanOrientation(std::span<const ReferenceSight> refs, bool weighted) {
  if (!weighted) return MeanOnFirstSide(refs.size(), [&](std::size_t i) { return refs[i].orientation; });
  const double first = refs.front().orientation;
  Real sum = 0;
  Real weights = 0;
  for (const ReferenceSight& ref : refs) {
    const Real on_first_side = ref.orientation - kFullTurn * TurnsApart(first, ref.orientation);
    const Real distance = DistanceOf(ref);
    sum += distance * on_first_side;
    weights += distance;
  }
  return Store(sum / weights);
}

ReducedSights ReduceDirections(std::span<const double> directions) {
  ReducedSights reduced;
  reduced.mean = MeanOnFirstSide(directions.size(), [&](std::size_t i) { return directions[i]; });
  // Each direction on the first one's side: exact but for the last bit of a turn's subtraction.
  Real low = directions.front();
  Real high = low;
  for (const double direction : directions) {
    const Real on_first_side = direction - kFullTurn * TurnsApart(directions.front(), direction);
    low = on_first_side < low ? on_first_side : low;
    high = on_first_side > high ? on_first_side : high;
  }
  reduced.spread = Store((high - low) * kCcPerGrad);
  return reduced;
}

ReducedSights ReduceDistances(std::span<const double> distances) {
  Real sum = 0;
  Real low = distances.front();
  Real high = low;
  for (const double distance : distances) {
    sum += distance;
    low = distance < low ? Real(distance) : low;
    high = distance > high ? Real(distance) : high;
  }
  ReducedSights reduced;
  reduced.mean = Store(sum / static_cast<Real>(distances.size()));
  reduced.spread = StoreOrInfinity((high - low) * kMmPerMetre);
  return reduced;
}

double HorizontalDistance(double slope, double zenith) {
  return Store(slope * Sin(static_cast<Real>(zenith) * kGradsToRadians));
}

double SightsApart(double direction1, double distance1, double direction2, double distance2) {
  const Real half = Sin((static_cast<Real>(direction1) - direction2) * kGradsToRadians / 2);
  const Real along = static_cast<Real>(distance1) - distance2;
  return StoreOrInfinity(Sqrt(along * along + 4 * static_cast<Real>(distance1) * distance2 * half * half));
}

double PointsApart(double X1, double Y1, double X2, double Y2) {
  const Real dX = static_cast<Real>(X1) - X2;
  const Real dY = static_cast<Real>(Y1) - Y2;
  return StoreOrInfinity(Sqrt(dX * dX + dY * dY));
}

Residual OrientationResidual(const ReferenceSight& ref, double mean) {
  const Real residual = static_cast<Real>(ref.orientation) - mean - kFullTurn * TurnsApart(mean, ref.orientation);
  Residual r;
  r.cc = Store(residual * kCcPerGrad);
  r.linear_mm = StoreOrInfinity(residual * kGradsToRadians * DistanceOf(ref) * kMmPerMetre);
  return r;
}

}  // namespace polar
