// The extended type of every computation and the constants the program works with.
#pragma once

#include <limits>

namespace polar {

// Every formula is evaluated in the x87 extended format: 64-bit significand, 15-bit exponent.
using Real = long double;

static_assert(std::numeric_limits<Real>::digits == 64, "long double must be the x87 80-bit extended format");
static_assert(std::numeric_limits<Real>::max_exponent == 16384, "long double must have the 15-bit extended exponent");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be IEEE 754 binary64");

// 200/pi, the radians-to-grads factor: 200 divided by the extended pi (3.14159265358979323851),
// rounded to nearest: 63.66197723675813430547. It is one unit in the last place below
// 63.66197723675813430894, the extended value nearest to 200/pi itself; the former is the one used,
// because it is the factor of the established computation, which evaluates 200 / pi in the extended
// format: azimuths must agree with it bit for bit. The two differ by 5.4e-20 relative, far below a
// double's resolution, so only the last bit of a rare stored azimuth could tell them apart.
inline constexpr Real kRadiansToGrads = 0x1.fd4bbab8b494c222p+5L;

// pi/200, the grads-to-radians factor: the extended value nearest to pi/200,
// 0.01570796326794896619189 (also the extended pi divided by 200, rounded to nearest).
inline constexpr Real kGradsToRadians = 0x1.015bf92172719c6cp-6L;

// The double nearest to pi/2, 1.5707963267948965580: the arctangent stored for a point on the Y axis.
inline constexpr double kHalfPi = 0x1.921fb54442d18p+0;

// Angles in grads: a quarter, half and full turn, exact.
inline constexpr Real kQuarterTurn = 100;
inline constexpr Real kHalfTurn = 200;
inline constexpr Real kFullTurn = 400;

}  // namespace polar
