#include "rtl/real.hpp"

#if POLAR_SOFT_EXTENDED

namespace polar {

namespace {

// Wide enough that one rounding to the extended format is all the error left, bar the last bit
// for a value within a few units of 2^-113 of a halfway point.
using Wide = boost::multiprecision::cpp_bin_float_quad;

}  // namespace

Real Atan(const Real& x) {
  return Real(atan(Wide(x)));
}

Real Sin(const Real& x) {
  return Real(sin(Wide(x)));
}

Real Cos(const Real& x) {
  return Real(cos(Wide(x)));
}

Real NearbyInteger(const Real& x) {
  // From 2^63 on every extended value is whole. Below it, |x| + 2^63 lies in [2^63, 2^64), where
  // the unit in the last place is 1: the addition rounds the fraction away, ties to even, and the
  // subtraction is exact. Boost's own nearbyint rounds ties away from zero.
  const Real magnitude = abs(x);
  if (!(magnitude < kTwoTo63)) return x;
  const Real whole = (magnitude + kTwoTo63) - kTwoTo63;
  return x < 0 ? Real(-whole) : whole;
}

}  // namespace polar

#endif
