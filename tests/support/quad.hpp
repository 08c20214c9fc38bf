// Quadruple precision (113-bit significand, libquadmath) for references evaluated in the tests.
#pragma once

#include <quadmath.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

namespace polar::testing {

__extension__ typedef __float128 Quad;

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
