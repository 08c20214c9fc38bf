// The extended type of every computation, the few operations on it beyond arithmetic, and the
// constants the program works with.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "rtl/bits.hpp"

#if POLAR_SOFT_EXTENDED
#include <boost/multiprecision/cpp_bin_float.hpp>

namespace boost::multiprecision::backends {

// Boost 1.74 (Debian 12) rounds the difference of two magnitudes wrongly when the smaller one lies
// exactly 65 binary places below the larger (boostorg/multiprecision issue 251): (1 + 2^-63) - 1.5 2^-65,
// for one, comes out as 1, a unit below the nearest value, 1 + 2^-63. For the extended type that difference goes
// through Boost's 128-bit type instead, where it is exact or lies too far from any halfway point of the extended format
// for its own rounding to matter, and is rounded once from there.
//
// The specialization mends the subtraction only where it is seen before the template is used: a
// file that included cpp_bin_float.hpp on its own and subtracted extended values would get Boost's
// faulty body, and the program two definitions of one function. So cpp_bin_float.hpp is included
// here and nowhere else (scripts/lint fails otherwise); code that needs a Boost float includes this
// header.
using ExtendedBackend = cpp_bin_float<64, digit_base_2, void, boost::int16_t, -16382, 16383>;
using WideBackend = cpp_bin_float<128, digit_base_2, void, boost::int16_t, -16382, 16383>;

template <>
inline void do_eval_subtract(ExtendedBackend& res, const ExtendedBackend& a, const ExtendedBackend& b) {
  WideBackend wide_a, wide_b, wide_res;
  wide_a = a;
  wide_b = b;
  do_eval_subtract(wide_res, wide_a, wide_b);
  res = wide_res;
}

// A double becomes an extended value exactly (53 bits in 64), but Boost 1.74 gets there by frexp
// and a loop of ldexp, 31 bits at a time, each step an extended addition: some 1,500 instructions,
// for the conversion every formula makes of every double it takes. This one reads the double's
// fields: a normal double's significand, its hidden bit set, moved to the top of the 64 bits; a
// subnormal's shifted up until its leading bit is there, the exponent lowered by as much (the
// extended range holds every subnormal double as a normal value); zeros and infinities of their
// sign, and a NaN as Boost makes one (positive, whatever its payload). Boost's representation of
// the same value, bit for bit: significand 2^(exponent - 63) with the top bit set.
template <>
template <>
inline ExtendedBackend& ExtendedBackend::assign_float<double>(double f) {
  const std::uint64_t bits = polar::binary64::ToBits(f);
  const bool negative = (bits >> polar::binary64::kSignShift) != 0;
  const int biased_exponent = polar::binary64::ExponentField(bits);
  const std::uint64_t fraction = bits & polar::binary64::kFractionMask;
  m_sign = negative;
  if (biased_exponent == polar::binary64::kInfiniteField) {
    *m_data.limbs() = 0;
    m_exponent = fraction != 0 ? exponent_nan : exponent_infinity;
    m_sign = fraction == 0 && negative;
  } else if (biased_exponent == 0 && fraction == 0) {
    *m_data.limbs() = 0;
    m_exponent = exponent_zero;
  } else if (biased_exponent == 0) {
    // fraction 2^-1074, its leading bit moved to bit 63.
    const int shift = std::countl_zero(fraction);
    *m_data.limbs() = fraction << shift;
    m_exponent = static_cast<exponent_type>(63 - 1074 - shift);
  } else {
    *m_data.limbs() = (fraction | polar::binary64::kHiddenBit) << 11;
    m_exponent = static_cast<exponent_type>(biased_exponent - polar::binary64::kExponentBias);
  }
  return *this;
}

}  // namespace boost::multiprecision::backends
#endif

namespace polar {

// Every formula is evaluated in the x87 extended format: 64-bit significand, 15-bit exponent, each
// operation rounded to nearest, ties to even.
//
// Where long double is that format (x86), Real is long double: the processor's own arithmetic. The
// build sets POLAR_SOFT_EXTENDED everywhere else (or when asked to): Real is then Boost's software
// type of exactly that format, which rounds every operation the same way and gives the same
// results bit for bit. It has no subnormals: a result below 2^-16382 is flushed to a zero of its
// sign, where the x87 would keep a few bits; no formula on doubles comes near it (the smallest
// product of two doubles is 2^-2148).
#if POLAR_SOFT_EXTENDED
using Real = boost::multiprecision::cpp_bin_float_double_extended;
inline constexpr bool kSoftExtended = true;
// The software type has no compile-time arithmetic: its constants are made at start-up.
#define POLAR_REAL_CONSTANT inline const
// Boost counts the exponent of 1.xxx, one below the standard's count for 0.1xxx.
static_assert(std::numeric_limits<Real>::digits == 64 && std::numeric_limits<Real>::max_exponent == 16383 &&
                  std::numeric_limits<Real>::min_exponent == -16382,
              "Real must have the 64-bit significand and the 15-bit exponent of the extended format");
#else
using Real = long double;
inline constexpr bool kSoftExtended = false;
#define POLAR_REAL_CONSTANT inline constexpr
static_assert(std::numeric_limits<Real>::digits == 64, "long double must be the x87 80-bit extended format");
static_assert(std::numeric_limits<Real>::max_exponent == 16384, "long double must have the 15-bit extended exponent");
#endif
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be IEEE 754 binary64");

// significand * 2^(exponent - 63): the value whose 64-bit significand, read as 1.xxx with its
// leading bit set, has that binary exponent; 0x1.fd4bbab8b494c222p+5 is MakeReal(0xfea5dd5c5a4a6111, 5).
// Exact on both paths, whatever the compiler makes of long double literals.
#if POLAR_SOFT_EXTENDED
inline Real MakeReal(std::uint64_t significand, int exponent) {
  return ldexp(Real(significand), exponent - 63);
}
#else
constexpr Real MakeReal(std::uint64_t significand, int exponent) {
  // 2^|exponent - 63| by squaring: every product is a power of two, exact.
  int shift = exponent - 63;
  Real factor = shift < 0 ? 0.5L : 2.0L;
  unsigned remaining = static_cast<unsigned>(shift < 0 ? -shift : shift);
  Real value = static_cast<Real>(significand);
  for (; remaining != 0; remaining >>= 1, factor *= factor) {
    if ((remaining & 1) != 0) value *= factor;
    if (remaining == 1) break;
  }
  return value;
}
#endif

// The arctangent (principal value), sine and cosine in radians, to the accuracy of the extended
// format. The x87 library gives its own; the software path's (rtl/real.cpp) are correctly rounded,
// bar an exact value within about 2^-160 of a halfway point (double-double arithmetic, the argument
// reduced by pi/2 as the x87 library reduces it, one rounding), so the two may differ in the last
// bit. Abs; Sqrt, correctly rounded on both paths
// (IEEE 754 asks it of the x87; Boost takes the integer square root of the significand with its
// remainder and rounds once);
// BinaryExponent, floor(log2 |x|) of x != 0.
#if POLAR_SOFT_EXTENDED
Real Atan(const Real& x);
Real Sin(const Real& x);
Real Cos(const Real& x);
inline Real Abs(const Real& x) {
  return abs(x);
}
inline Real Sqrt(const Real& x) {
  return sqrt(x);
}
inline int BinaryExponent(const Real& x) {
  int exponent = 0;
  frexp(x, &exponent);  // x = f 2^exponent with 1/2 <= |f| < 1
  return exponent - 1;
}
#else
inline Real Atan(Real x) {
  return atanl(x);
}
inline Real Sin(Real x) {
  return sinl(x);
}
inline Real Cos(Real x) {
  return cosl(x);
}
inline Real Abs(Real x) {
  return fabsl(x);
}
inline Real Sqrt(Real x) {
  return sqrtl(x);
}
inline int BinaryExponent(Real x) {
  return ilogbl(x);
}
#endif

// 200/pi, the radians-to-grads factor: 200 divided by the extended pi (3.14159265358979323851),
// rounded to nearest: 63.66197723675813430547. It is one unit in the last place below
// 63.66197723675813430894, the extended value nearest to 200/pi itself; the former is the one used,
// because it is the factor of the established computation, which evaluates 200 / pi in the extended
// format: azimuths must agree with it bit for bit. The two differ by 5.4e-20 relative, far below a
// double's resolution, so only the last bit of a rare stored azimuth could tell them apart.
POLAR_REAL_CONSTANT Real kRadiansToGrads = MakeReal(0xfea5dd5c5a4a6111, 5);

// pi/200, the grads-to-radians factor: the extended value nearest to pi/200,
// 0.01570796326794896619189 (also the extended pi divided by 200, rounded to nearest).
POLAR_REAL_CONSTANT Real kGradsToRadians = MakeReal(0x80adfc90b938ce36, -6);

// The double nearest to pi/2, 1.5707963267948965580: the arctangent stored for a point on the Y axis.
inline constexpr double kHalfPi = 0x1.921fb54442d18p+0;

// 2^1024 - 2^970, halfway between the largest double and 2^1024: from here on (ties to even) an
// extended value rounds to a double's infinity. Exact in the extended format (54 significant bits).
POLAR_REAL_CONSTANT Real kDoubleOverflowThreshold = MakeReal(0xfffffffffffffc00, 1023);

// 2^63: from here on every extended value is a whole number.
POLAR_REAL_CONSTANT Real kTwoTo63 = MakeReal(0x8000000000000000, 63);

// The whole number nearest to x, ties to even; a zero, an infinity or a NaN as it is. From 2^63
// on every extended value is whole. Below it |x| + 2^63 lies in [2^63, 2^64), where a unit in the
// last place is exactly 1, so the addition rounds the fraction away in the current rounding mode,
// which the run keeps at to nearest, ties to even (SetFloatEnvironment), and the subtraction is
// exact. Plain arithmetic under the rounding mode of every other operation, the same on both paths:
// nothing hidden in a library call (Boost's nearbyint rounds ties away from zero).
inline Real NearbyInteger(const Real& x) {
  const Real magnitude = Abs(x);
  if (!(magnitude < kTwoTo63) || magnitude == 0) return x;
  const Real whole = (magnitude + kTwoTo63) - kTwoTo63;
  return x < 0 ? Real(-whole) : whole;
}

// a + b rounded, and the part of the exact sum that the rounding lost: a + b = sum + error
// exactly, whatever the magnitudes and their order (the two-sum: six operations, no branch), as
// long as nothing overflows. For Real, and for the doubles of the software path's double-double.
template <class T>
struct RoundedSum {
  T sum;
  T error;
};

template <class T>
inline RoundedSum<T> TwoSum(const T& a, const T& b) {
  const T sum = a + b;
  const T b_part = sum - a;
  const T error = (a - (sum - b_part)) + (b - b_part);
  return {sum, error};
}

// Angles in grads: a quarter, half and full turn, exact.
POLAR_REAL_CONSTANT Real kQuarterTurn = 100;
POLAR_REAL_CONSTANT Real kHalfTurn = 200;
POLAR_REAL_CONSTANT Real kFullTurn = 400;

// The Earth's radius for the curvature of heights, in metres: 6,378,000, the radius total stations
// themselves use for their heights' curvature and refraction term, so that a height computed here
// agrees with the one the instrument shows for the same sight. (The mean radius, 6,371,000 m, would
// change the term by 0.11%: 0.08 mm at 1 km, 2 mm at 5 km.) Exact.
POLAR_REAL_CONSTANT Real kEarthRadius = 6378000;

// The refraction coefficient k unless --refraction gives another: 0.13, Gauss's value for the
// light's curve over land by day, the common default of total stations. The double nearest to 0.13.
inline constexpr double kDefaultRefraction = 0.13;

// A free station's a priori standard deviations unless the caller gives others, those of a 1"
// total station on prisms, the instrument free stations are mostly set up with (ISO 17123-3 and -4
// classes): a direction measured in both faces to 3 cc (0.3 mgon, 0.97"), a distance to 1 mm +
// 1.5 ppm. What shapes the station is the ratio of the two weights; with the instrument's own figures
// the a posteriori sd0 of sound work comes out near 1. Exact.
inline constexpr double kDefaultDirectionSdCc = 3;
inline constexpr double kDefaultDistanceSdMm = 1;
inline constexpr double kDefaultDistanceSdPpm = 1.5;

// How much weaker than one polar point a free station may be: 50. The station's weakest coordinate,
// the larger semi-axis of its a priori standard error ellipse, may be at most 50 times the larger a
// priori standard deviation of a polar point at the longest sight: its direction's across the sight,
// its distance's along it where distances fix the station. A sound station lies near 1; one on the
// danger circle, or on the line of its references, is undetermined across it and beyond any bound.
// For three references evenly round their circle the bound is reached within about 1.5 % of the
// circle's radius; with 3 cc at 500 m it stands for 0.12 m across the weak way. Exact.
inline constexpr double kFreeStationMaxWeakness = 50;

// The references lie on one line when none lies farther from the line through the two farthest apart
// than 0.001 of their distance apart, and at one point when those two lie within 0.001 of the longest
// distance measured of each other. Only names the cause of a station refused as too weak. The double
// nearest.
inline constexpr double kFreeStationCollinearity = 1e-3;

// The normal matrix scaled to a unit diagonal is ill-conditioned below a reciprocal condition number
// (in its 1-norm) of 1e-12: its inverse, the covariance of the unknowns, would keep fewer than 7 of the
// extended format's 19 digits, and the corrections no better. The double nearest.
inline constexpr double kFreeStationMinReciprocalCondition = 1e-12;

// A reference lies on the station when it lies within 1e-6 of the longest sight of it (1 mm at 1 km):
// no direction to it is defined there. The double nearest.
inline constexpr double kFreeStationOnReference = 1e-6;

// The iteration has converged when a step corrects each coordinate by at most 1e-10 of the longest
// sight (0.1 um at 1 km), the scale by at most 1e-10 (the same at the longest sight) and the
// orientation by at most 1e-12 grad; within 30 steps, where a sound station needs 1 to 3. The
// doubles nearest.
inline constexpr double kFreeStationCoordinateTolerance = 1e-10;
inline constexpr double kFreeStationOrientationToleranceGrads = 1e-12;
inline constexpr int kFreeStationMaxIterations = 30;

// The iteration has diverged when a step moves the station by more than 1000 times the longest sight:
// from an exact start a sound station's steps are a small fraction of it. Exact.
inline constexpr double kFreeStationDivergence = 1000;

}  // namespace polar
