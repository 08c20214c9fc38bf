// The software path's arctangent, sine and cosine against Boost's functions in 100 decimal digits
// (332 bits) rounded once to the extended format: the correctly rounded value but for an exact
// value within about 2^-250 of a halfway point. A table of hard cases, and a randomized sweep over
// the arguments the formulas give them and beyond.
#include <gtest/gtest.h>

#include "rtl/real.hpp"

#if POLAR_SOFT_EXTENDED

#include <boost/math/constants/constants.hpp>
#include <cstdint>
#include <iostream>
#include <random>
#include <vector>

namespace polar {
namespace {

using Reference = boost::multiprecision::cpp_bin_float_100;

enum class Function { kSine, kCosine, kArctangent };

Real Computed(Function f, const Real& x) {
  switch (f) {
    case Function::kSine: return Sin(x);
    case Function::kCosine: return Cos(x);
    case Function::kArctangent: return Atan(x);
  }
  return 0;
}

Real Expected(Function f, const Real& x) {
  const Reference wide(x);  // exact
  switch (f) {
    case Function::kSine: return Real(sin(wide));
    case Function::kCosine: return Real(cos(wide));
    case Function::kArctangent: return Real(atan(wide));
  }
  return 0;
}

// significand 2^(exponent - 63), any significand below 2^64.
Real Extended(std::uint64_t significand, int exponent) {
  return ldexp(Real(significand), exponent - 63);
}

// x moved by `units` units in its last place (of its own binade).
Real Nudged(const Real& x, int units) {
  return x + ldexp(Real(units), BinaryExponent(x) - 63);
}

// The results that are not the correctly rounded ones: the same bits, or one unit in the last
// place apart, or further. Zeros of either sign and NaNs compare as themselves.
struct Tally {
  std::int64_t calls = 0;
  std::int64_t one_unit = 0;
  std::int64_t further = 0;

  void Check(Function f, const Real& x) {
    ++calls;
    const Real got = Computed(f, x), want = Expected(f, x);
    if (isnan(want) ? isnan(got) : got == want && signbit(got) == signbit(want)) return;
    const bool adjacent = isfinite(want) && Abs(got - want) <= ldexp(Real(1), BinaryExponent(want) - 63);
    ++(adjacent ? one_unit : further);
    if (one_unit + further <= 10) {
      ADD_FAILURE() << "function " << static_cast<int>(f) << " of " << std::hexfloat << static_cast<long double>(x)
                    << ": " << static_cast<long double>(got) << ", the correctly rounded value "
                    << static_cast<long double>(want);
    }
  }
};

// Found by a search over random extended arguments in 240-bit arithmetic: the exact result lies
// within 2^-17 to 2^-23 of a unit in the last place (shown) of a halfway point between two extended
// values.
struct NearHalfway {
  Function f;
  std::uint64_t significand;
  int exponent;
};
constexpr NearHalfway kNearHalfway[] = {
    {Function::kSine, 0x8183532a482979ef, -1},        // 2^-22.3
    {Function::kSine, 0xd3d4087618b12d54, 3},         // 2^-19.7
    {Function::kSine, 0xd82676f552601b7d, 4},         // 2^-19.5
    {Function::kSine, 0x9cdba82906542362, 3},         // 2^-19.5
    {Function::kSine, 0xdca40eb6a8cd370a, 2},         // 2^-19.3
    {Function::kSine, 0xdf833e831ea1a2b4, 4},         // 2^-19.1
    {Function::kCosine, 0xb60618cc493f0956, -3},      // 2^-21.8
    {Function::kCosine, 0x8cfa109937f45199, -2},      // 2^-20.4
    {Function::kCosine, 0xe78926e30219a4b2, -2},      // 2^-19.9
    {Function::kCosine, 0xbd157b38390d1c1e, -2},      // 2^-19.0
    {Function::kCosine, 0xe4de6266d41b7be5, 2},       // 2^-18.5
    {Function::kCosine, 0xbf39136cb3443cb7, 2},       // 2^-18.1
    {Function::kArctangent, 0xfc40332a0b06c57d, 2},   // 2^-22.2
    {Function::kArctangent, 0xd1c7124c5d737fc6, 7},   // 2^-21.8
    {Function::kArctangent, 0x84ece0ceff39e215, -1},  // 2^-21.4
    {Function::kArctangent, 0xdb0c08c924dad06f, 5},   // 2^-20.6
    {Function::kArctangent, 0xeee18256e1dd0d7e, -6},  // 2^-19.0
    {Function::kArctangent, 0x81c283dc71cdff57, 0},   // 2^-18.8
};

// The extended values nearest to k pi/2 and k pi/4 and their neighbours: where the reduction cancels
// and where it turns from one quadrant to the next.
void AddNearMultiplesOfQuarterPi(std::vector<Real>& arguments) {
  const Reference quarter_pi = boost::math::constants::pi<Reference>() / 4;
  std::vector<std::int64_t> ks;
  for (std::int64_t k = 1; k <= 80; ++k) ks.push_back(k);
  for (std::int64_t k = 81; k < (std::int64_t{1} << 23); k = k * 3 + 1) ks.push_back(k);
  for (const std::int64_t k : ks) {
    const Real nearest(quarter_pi * k);
    if (!(nearest < ldexp(Real(1), 21))) continue;
    for (int units = -2; units <= 2; ++units) arguments.push_back(Nudged(nearest, units));
  }
}

class SoftTrig : public ::testing::Test {};

// Under emulation and the sanitizers the sweep takes a tenth of its arguments.
#if defined(POLAR_EMULATED) || defined(POLAR_SANITIZE)
constexpr bool kReducedRuns = true;
#else
constexpr bool kReducedRuns = false;
#endif

TEST_F(SoftTrig, HardCasesAreCorrectlyRounded) {
  std::vector<Real> angles = {
      0, -Real(0), ldexp(Real(1), -16382), ldexp(Real(1), -40), Nudged(ldexp(Real(1), -32), -1), ldexp(Real(1), -32),
      Nudged(ldexp(Real(1), -32), 1), Real(1) / 100000, 1, 2, 3,
      // The formulas' ends: directions and orientations in grads within [-400, 800], in radians.
      Real(-400) * kGradsToRadians, Real(400) * kGradsToRadians, Real(800) * kGradsToRadians,
      Real(1200) * kGradsToRadians,
      // The nearest an extended value below 2^21 comes to a multiple of pi/2, binade by binade (the
      // continued fractions of 2^(e - 63) 2/pi), e = 0, 2, 5, 9 (the nearest of all: 2^-67.2), 15, 17.
      Extended(0xc90fdaa22168c235, 0), Extended(0xfb53d14aa9c2f2c2, 2), Extended(0xe87a54cb76a1208d, 5),
      Extended(0x8cfa9dccae6cf42c, 9), Extended(0x233ea7732b9b3d0b, 11), Extended(0xf689068ea8831991, 15),
      Extended(0xb0171b0e337b83ea, 17), Extended(0x580b8d8719bdc1f5, 20),
      // The last argument of the fast path, and the first of the slow one.
      Nudged(ldexp(Real(1), 21), -1), ldexp(Real(1), 21), Real(1000000) * 7};
  // Where the first term of the series comes to half a unit in the last place, so that the exact
  // value lies a hair from a halfway point: cos x near 2^-32 (x^2/2 = 2^-65), sin x near
  // (6 2^-65)^(1/2), atan x near (3 2^-65)^(1/2).
  const Real sine_edge = Sqrt(ldexp(Real(6), -65)), arctangent_edge = Sqrt(ldexp(Real(3), -65));
  for (int units = -3; units <= 3; ++units) {
    angles.push_back(Nudged(ldexp(Real(1), -32), units));
    angles.push_back(Nudged(sine_edge, units));
  }
  AddNearMultiplesOfQuarterPi(angles);
  std::vector<Real> ratios = {0,
                              -Real(0),
                              ldexp(Real(1), -16382),
                              ldexp(Real(1), -40),
                              Nudged(ldexp(Real(1), -32), -1),
                              ldexp(Real(1), -32),
                              1,
                              Nudged(Real(1), -1),
                              Nudged(Real(1), 1),
                              128,
                              Nudged(Real(128), 1),
                              Nudged(ldexp(Real(1), 66), -1),
                              ldexp(Real(1), 66),
                              ldexp(Real(1), 200),
                              ldexp(Real(1), 16383),
                              std::numeric_limits<Real>::infinity()};
  // Where the table of atan(i/64) turns from one entry to the next, either side of 1.
  for (int units = -3; units <= 3; ++units) ratios.push_back(Nudged(arctangent_edge, units));
  for (int i = 0; i < 64; ++i) {
    const Real boundary = (Real(i) + Real(0.5)) / 64;
    for (int units = -1; units <= 1; ++units) {
      ratios.push_back(Nudged(boundary, units));
      ratios.push_back(Nudged(1 / boundary, units));
    }
    ratios.push_back(Real(i) / 64);
  }
  Tally sine, cosine, arctangent;
  for (const Real& x : angles) {
    for (const Real& signed_x : {x, Real(-x)}) {
      sine.Check(Function::kSine, signed_x);
      cosine.Check(Function::kCosine, signed_x);
    }
  }
  for (const Real& x : ratios) {
    for (const Real& signed_x : {x, Real(-x)}) arctangent.Check(Function::kArctangent, signed_x);
  }
  Tally near_halfway;
  for (const NearHalfway& c : kNearHalfway) {
    for (const Real& x : {Extended(c.significand, c.exponent), -Extended(c.significand, c.exponent)}) {
      near_halfway.Check(c.f, x);
    }
  }
  sine.Check(Function::kSine, std::numeric_limits<Real>::quiet_NaN());
  cosine.Check(Function::kCosine, std::numeric_limits<Real>::infinity());
  arctangent.Check(Function::kArctangent, std::numeric_limits<Real>::quiet_NaN());
  std::cout << "hard cases: sine " << sine.calls << ", cosine " << cosine.calls << ", arctangent " << arctangent.calls
            << ", near a halfway point " << near_halfway.calls << "\n";
  for (const Tally* t : {&sine, &cosine, &arctangent, &near_halfway}) {
    EXPECT_EQ(t->one_unit + t->further, 0);
  }
}

// Random arguments: the formulas' own, (o + direction) pi/200 with grads within [-800, 1600] (twice
// the range they use), and arctangents of quotients of doubles; then extended values of every
// significand over the fast path's exponents, and beyond.
TEST_F(SoftTrig, RandomArgumentsAreCorrectlyRounded) {
  constexpr int kRounds = kReducedRuns ? 2000 : 20000;
  std::mt19937_64 bits(20261218);
  std::uniform_real_distribution<double> grads(-800, 1600), unit(-1, 1);
  std::uniform_int_distribution<int> exponents(-40, 22), ratio_exponents(-40, 70), double_exponents(-30, 30);
  Tally sine, cosine, arctangent;
  for (int round = 0; round < kRounds; ++round) {
    const Real angle = (Real(grads(bits)) + grads(bits)) * kGradsToRadians;
    const Real ratio =
        Real(std::ldexp(unit(bits), double_exponents(bits))) / std::ldexp(unit(bits), double_exponents(bits));
    const std::uint64_t significand = bits() | (std::uint64_t{1} << 63);
    const Real any = Extended(significand, exponents(bits)) * ((significand & 1) != 0 ? 1 : -1);
    const Real any_ratio = Extended(bits() | (std::uint64_t{1} << 63), ratio_exponents(bits));
    sine.Check(Function::kSine, angle);
    cosine.Check(Function::kCosine, angle);
    sine.Check(Function::kSine, any);
    cosine.Check(Function::kCosine, any);
    arctangent.Check(Function::kArctangent, ratio);
    arctangent.Check(Function::kArctangent, any_ratio);
  }
  for (const auto& [name, t] : {std::pair{"sine", &sine}, {"cosine", &cosine}, {"arctangent", &arctangent}}) {
    std::cout << name << ": " << t->calls << " random arguments, " << t->calls - t->one_unit - t->further
              << " correctly rounded, " << t->one_unit << " one unit in the last place off, " << t->further
              << " further\n";
    EXPECT_EQ(t->one_unit + t->further, 0) << name;
  }
}

// From 2^21 on the reduction takes the bits of 2/pi. Boost's own functions reduce with a pi of their
// working precision, so the reference reduces first, in 17,000 bits (every extended value below 2^16384
// with its 64 bits, and 600 bits below the point): x - k pi/2 exact to well beyond 100 digits, then
// the 100-digit sine or cosine of that, by k's quadrant.
using Huge = boost::multiprecision::number<
    boost::multiprecision::backends::cpp_bin_float<17000, boost::multiprecision::backends::digit_base_2>,
    boost::multiprecision::et_off>;

Real ExpectedOfLarge(Function f, const Real& x) {
  static const Huge half_pi = boost::math::constants::half_pi<Huge>();
  const Huge wide(x);
  const Huge k = round(wide / half_pi);
  const Reference r(wide - k * half_pi);
  const int quadrant = (static_cast<int>(Huge(k - 4 * floor(k / 4))) + (f == Function::kCosine ? 1 : 0)) % 4;
  const Reference value = quadrant % 2 == 0 ? sin(r) : cos(r);
  return Real(quadrant < 2 ? value : Reference(-value));
}

TEST_F(SoftTrig, LargeArgumentsAreCorrectlyRounded) {
  // The nearest an extended value from 2^21 on comes to a multiple of pi/2, where the nearest
  // improves on all below it (the continued fractions of 2^(e - 63) 2/pi): 2^-75.5 at e = 10594.
  std::vector<Real> arguments = {Extended(0xc84d32b0ce81b9f1, 21),
                                 Extended(0x9a09018f04f2c2d4, 29),
                                 Extended(0xfb3ab09a4ba1d149, 48),
                                 Extended(0xc9a2e9435fbf833a, 161),
                                 Extended(0x963601a5dc52ced8, 293),
                                 Extended(0xd979f74b73b00193, 334),
                                 Extended(0xea338cba57f34d10, 1506),
                                 Extended(0xf28ab66522546ee1, 10594),
                                 Extended(0xc90fdaa22168c235, 1000),
                                 std::numeric_limits<Real>::max(),
                                 ldexp(Real(1), 16383),
                                 ldexp(Real(1), 21)};
  std::mt19937_64 bits(20261219);
  std::uniform_int_distribution<int> exponents(21, 16383);
  for (int i = 0; i < (kReducedRuns ? 20 : 200); ++i) {
    arguments.push_back(Extended(bits() | (std::uint64_t{1} << 63), exponents(bits)));
  }
  Tally sine, cosine;
  for (const Real& x : arguments) {
    for (const Real& signed_x : {x, Real(-x)}) {
      for (auto [f, tally] : {std::pair{Function::kSine, &sine}, {Function::kCosine, &cosine}}) {
        ++tally->calls;
        const Real got = Computed(f, signed_x), want = ExpectedOfLarge(f, signed_x);
        if (got != want) {
          ++tally->further;
          ADD_FAILURE() << "function " << static_cast<int>(f) << " of " << std::hexfloat
                        << static_cast<long double>(signed_x) << ": " << static_cast<long double>(got)
                        << ", the correctly rounded value " << static_cast<long double>(want);
        }
      }
    }
  }
  std::cout << "large arguments: sine " << sine.calls << ", cosine " << cosine.calls << ", "
            << sine.further + cosine.further << " not correctly rounded\n";
}

}  // namespace
}  // namespace polar

#endif
