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

}  // namespace

void SightReference(double Xs, double Ys, ReferenceSight& ref) {
  AzimuthGrads(Xs, Ys, ref.X, ref.Y, ref.dX, ref.dY, ref.phi, ref.azimuth);
  ref.orientation = OrientationConstant(ref.azimuth, ref.direction);
  ref.distance = Store(Sqrt(static_cast<Real>(ref.dX) * ref.dX + static_cast<Real>(ref.dY) * ref.dY));
}

// The sum runs in the order of the references, each term formed as the dialog forms its two: for
// two references and the plain mean, ((oA + oB) - 400 k) / 2, which is SolveNewPoint's expression
// (with k = 0 the subtraction of +0 leaves the sum as it is, a zero's sign included).
double MeanOrientation(std::span<const ReferenceSight> refs, bool weighted) {
  const double first = refs.front().orientation;
  if (!weighted) {
    Real sum = first;
    for (std::size_t i = 1; i < refs.size(); ++i) {
      sum = sum + refs[i].orientation - kFullTurn * TurnsApart(first, refs[i].orientation);
    }
    return Store(sum / static_cast<Real>(refs.size()));
  }
  Real sum = 0;
  Real weights = 0;
  for (const ReferenceSight& ref : refs) {
    const Real on_first_side = ref.orientation - kFullTurn * TurnsApart(first, ref.orientation);
    sum += ref.distance * on_first_side;
    weights += ref.distance;
  }
  return Store(sum / weights);
}

Residual OrientationResidual(const ReferenceSight& ref, double mean) {
  const Real residual = static_cast<Real>(ref.orientation) - mean - kFullTurn * TurnsApart(mean, ref.orientation);
  Residual r;
  r.cc = Store(residual * kCcPerGrad);
  r.linear_mm = Store(residual * kGradsToRadians * ref.distance * kMmPerMetre);
  return r;
}

}  // namespace polar
