#include "rtl/real.hpp"

#if POLAR_SOFT_EXTENDED

namespace polar {

namespace {

// Boost's binary128, a 113-bit significand: precise enough that one rounding to the extended format
// is all the error left, bar the last bit for a value within a few units of 2^-113 of a halfway
// point.
using Quad = boost::multiprecision::cpp_bin_float_quad;

}  // namespace

Real Atan(const Real& x) {
  return Real(atan(Quad(x)));
}

Real Sin(const Real& x) {
  return Real(sin(Quad(x)));
}

Real Cos(const Real& x) {
  return Real(cos(Quad(x)));
}

}  // namespace polar

#endif
