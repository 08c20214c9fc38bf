// Quadruple precision (113-bit significand) for references evaluated in the tests: libquadmath's
// __float128 on x86, long double where that is IEEE binary128 itself (aarch64), with the
// libquadmath names of the functions the tests use.
#pragma once

#include <cfloat>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "rtl/real.hpp"

#if LDBL_MANT_DIG == 113

namespace polar::testing {
using Quad = long double;
}  // namespace polar::testing

inline long double atanq(long double x) {
  return std::atan(x);
}
inline long double atan2q(long double y, long double x) {
  return std::atan2(y, x);
}
inline long double sinq(long double x) {
  return std::sin(x);
}
inline long double cosq(long double x) {
  return std::cos(x);
}
inline long double sqrtq(long double x) {
  return std::sqrt(x);
}
inline long double fabsq(long double x) {
  return std::fabs(x);
}
inline long double floorq(long double x) {
  return std::floor(x);
}
inline long double ceilq(long double x) {
  return std::ceil(x);
}
inline long double copysignq(long double x, long double y) {
  return std::copysign(x, y);
}
inline long double ldexpq(long double x, int n) {
  return std::ldexp(x, n);
}

#else

#include <quadmath.h>

namespace polar::testing {
__extension__ typedef __float128 Quad;
}  // namespace polar::testing

#endif

namespace polar::testing {

// Every extended value as a Quad, exactly.
inline Quad ToQuad(const Real& x) {
#if POLAR_SOFT_EXTENDED
  // Through long double, which holds every extended value exactly: the x87 format or binary128.
  return static_cast<Quad>(static_cast<long double>(x));
#else
  return static_cast<Quad>(x);
#endif
}

// The extended value nearest to q (ties to even).
inline Real ToReal(Quad q) {
#if POLAR_SOFT_EXTENDED && LDBL_MANT_DIG == 113
  // Boost's type of the same 113 bits takes q exactly and rounds it once.
  return Real(boost::multiprecision::cpp_bin_float_quad(q));
#elif POLAR_SOFT_EXTENDED
  return Real(static_cast<long double>(q));  // rounded once to the x87 format, then exact
#else
  return static_cast<Real>(q);
#endif
}

inline Quad QuadPi() {
  return 4 * atanq(Quad{1});
}

// The spacing of doubles just above |x|, at the double nearest to x.
inline Quad DoubleSpacing(Quad x) {
  const double magnitude = std::fabs(static_cast<double>(x));
  return static_cast<Quad>(std::nextafter(magnitude, std::numeric_limits<double>::infinity())) - magnitude;
}

// A value for a failure message, to the digits of the extended format.
inline std::string Show(Quad value) {
  std::ostringstream out;
  out << std::setprecision(24) << static_cast<long double>(value);
  return out.str();
}

}  // namespace polar::testing
