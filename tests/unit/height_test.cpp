// Heights by trigonometric levelling, checked against the same formulas evaluated here in quadruple
// precision (113-bit significand) from the same doubles, with pi of that precision, and against
// values worked out by hand.
#include "survey/height.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"
#include "tests/support/quad.hpp"

namespace polar {
namespace {

using testing::Quad;
using testing::Show;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Under an emulator (the ARM build in CI) a tenth of them.
#ifdef POLAR_EMULATED
constexpr int kSights = 20000;
#else
constexpr int kSights = 200000;
#endif

class HeightTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
};

// What a sight adds to the instrument's height, i + S cos z - t + (1 - k) D^2 / (2R), exactly as the
// formula has it but for the 113-bit rounding of each step.
Quad IdealRise(double i, const VerticalSight& sight, const HeightTerms& terms) {
  const Quad zenith = static_cast<Quad>(sight.zenith) * testing::QuadPi() / 200;
  Quad rise = i + sight.slope * cosq(zenith) - sight.target_height;
  if (terms.curvature) {
    const Quad horizontal = sight.slope * sinq(zenith);
    rise += (1 - static_cast<Quad>(terms.refraction)) * horizontal * horizontal / (2 * Quad{6378000});
  }
  return rise;
}

// How much the extended evaluation may lose before the one rounding to a double, in metres.
//   The angle z pi/200: the factor and the product are each within 2^-64 relative, so the angle is
//   off by at most 2^-63 |angle| <= 2^-63 * 6.3 rad for |z| < 400; its cosine and sine are off by
//   that (their slopes are at most 1) plus an extended unit of their own, 2^-63 at most. So
//   S cos z is within S (7.3 + 0.5) 2^-63 < S 2^-60 of S cos z exactly, and D = S sin z likewise.
//   The term: D^2 is then off by 2 |D| S 2^-60 <= S^2 2^-59, so (1 - k) D^2 / (2R) by
//   |1 - k| S (S / R) 2^-60, plus three extended units of the term itself.
//   The sums with i, t and the known height: an extended unit of each partial sum, 2^-64 of the
//   sum of the magnitudes, four times.
// Altogether below 2^-60 (|H| + |i| + |t| + S (1 + 2 |1 - k| S / R)); the slack is twice that.
Quad Slack(double height, double i, const VerticalSight& sight, const HeightTerms& terms) {
  const Quad slope = fabsq(static_cast<Quad>(sight.slope));
  const Quad term = terms.curvature ? 2 * fabsq(1 - static_cast<Quad>(terms.refraction)) * slope / 6378000 : 0;
  return (fabsq(static_cast<Quad>(height)) + fabsq(static_cast<Quad>(i)) +
          fabsq(static_cast<Quad>(sight.target_height)) + slope * (1 + term)) *
         ldexpq(Quad{1}, -59);
}

// A stored height is the exact one rounded once, within the slack; true when it is the double
// nearest to it as well.
bool ExpectStoredFrom(double stored, Quad exact, Quad slack) {
  const Quad error = fabsq(static_cast<Quad>(stored) - exact);
  const Quad bound = testing::DoubleSpacing(exact) / 2 + slack;
  EXPECT_TRUE(error <= bound) << "stored " << Show(stored) << ", exact " << Show(exact) << ", off by " << Show(error)
                              << ", allowed " << Show(bound);
  return stored == static_cast<double>(exact);
}

// Sights as typed in the field: zenith angles of both faces over the whole circle to 0.1 mgon,
// slope distances to 5 km and heights to the millimetre, the term with the default coefficient,
// another, or none. Each point's height, and the station's height its sight would give were the
// point the reference.
TEST_F(HeightTest, PointAndStationHeightsAgreeWithTheQuadrupleEvaluation) {
  std::mt19937_64 random(20260314);
  std::uniform_real_distribution<double> circle(0, 400);
  std::uniform_real_distribution<double> slope(0, 5000);
  std::uniform_real_distribution<double> station(-500, 9000);
  std::uniform_real_distribution<double> instrument(0, 2.5);
  std::uniform_real_distribution<double> target(0, 5);
  const auto typed = [](double value, double unit) { return std::round(value / unit) * unit; };
  const HeightTerms kTerms[] = {{true, kDefaultRefraction}, {true, -0.5}, {true, 1.25}, {false, kDefaultRefraction}};
  int nearest = 0;
  for (int n = 0; n < kSights; ++n) {
    const VerticalSight sight{typed(circle(random), 1e-4), typed(slope(random), 1e-3), typed(target(random), 1e-3)};
    const HeightTerms& terms = kTerms[n % 4];
    const double Hs = typed(station(random), 1e-3);
    const double i = typed(instrument(random), 1e-3);
    SCOPED_TRACE(::testing::Message() << std::setprecision(17) << "z " << sight.zenith << ", S " << sight.slope
                                      << ", t " << sight.target_height << ", Hs " << Hs << ", i " << i << ", k "
                                      << terms.refraction << (terms.curvature ? "" : " (no term)"));
    const Quad rise = IdealRise(i, sight, terms);
    const Quad point = Hs + rise;
    const double H = PointHeight(Hs, i, sight, terms);
    nearest += ExpectStoredFrom(H, point, Slack(Hs, i, sight, terms)) ? 1 : 0;
    const Quad from_reference = Hs - rise;
    nearest +=
        ExpectStoredFrom(StationHeightFrom(Hs, i, sight, terms), from_reference, Slack(Hs, i, sight, terms)) ? 1 : 0;
    if (::testing::Test::HasFailure()) return;
  }
  // The slack is below 2^-45 m (a height and a slope of some 10 km at most), a double's unit at 1 m
  // is 2^-52 m and at 500 m already 2^-44 m: apart from heights within a few metres of 0, where the
  // slack may exceed a unit, a stored height differs from the nearest double only when the exact
  // value lies within the slack of a halfway point. Nearly all are the nearest double.
  EXPECT_GE(nearest, 2 * kSights * 99 / 100);
}

// Worked by hand: Hs 100, i 1.5, t 1.5, S 1000 m, k 0.13 and R 6,378,000 m give the term
// 0.87 (1000 sin z)^2 / 12,756,000 m: 0.068203198 m level, 0.034101599 m at z 50.
TEST_F(HeightTest, WorkedSightsOfBothFaces) {
  const struct {
    double zenith;
    bool curvature;
    double H;
  } cases[] = {
      {100, true, 100.068203198},  // level: the whole term
      {100, false, 100},
      {300, true, 100.068203198},  // face II of the same sight
      {50, true, 807.140882786},   // 100 + 707.106781187 + 0.034101599
      {350, true, 807.140882786},
      {50, false, 807.106781187},
      {0, true, 1100},  // straight up: no horizontal distance, no term
      {200, true, -900},
      {400, true, 1100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "z " << c.zenith << (c.curvature ? "" : " (no term)"));
    const HeightTerms terms{c.curvature, 0.13};
    const double H = PointHeight(100, 1.5, {c.zenith, 1000, 1.5}, terms);
    EXPECT_NEAR(H, c.H, 5e-10);
    // The reference seen so gives back the station's height.
    EXPECT_NEAR(StationHeightFrom(H, 1.5, {c.zenith, 1000, 1.5}, terms), 100, 1e-12);
  }
}

// A face-II zenith 400 - z gives the face-I height: cos and sin^2 are the same there. The typed
// 400 - z is that difference rounded to a double; what that rounding moves the angle by, times the
// slope of S cos z (S sin z), is all the two heights may differ by beyond a unit of each.
TEST_F(HeightTest, FaceTwoGivesTheFaceOneHeight) {
  constexpr double kSlope = 4321.987;
  for (int n = 1; n < 2000; ++n) {
    const double zenith = 0.1 * n;
    SCOPED_TRACE(::testing::Message() << "z " << zenith);
    const double one = PointHeight(512.345, 1.6, {zenith, kSlope, 1.7}, {});
    const double two = PointHeight(512.345, 1.6, {400 - zenith, kSlope, 1.7}, {});
    const Quad rounded = static_cast<Quad>(400 - zenith) - (400 - static_cast<Quad>(zenith));
    const Quad moved = kSlope * fabsq(rounded) * testing::QuadPi() / 200;
    EXPECT_TRUE(fabsq(static_cast<Quad>(one) - two) <= 2 * testing::DoubleSpacing(one) + moved)
        << Show(one) << " vs " << Show(two);
  }
}

TEST_F(HeightTest, MeanAndResiduals) {
  const std::vector<double> heights = {412.339, 412.351, 412.3485};
  const double mean = MeanHeight(heights);
  const Quad exact = (static_cast<Quad>(heights[0]) + heights[1] + heights[2]) / 3;
  ExpectStoredFrom(mean, exact, fabsq(exact) * ldexpq(Quad{1}, -62));
  EXPECT_NEAR(mean, 412.346166667, 1e-9);
  const double residuals_mm[] = {-7.166666667, 4.833333333, 2.333333333};
  for (std::size_t n = 0; n < heights.size(); ++n) {
    const double residual = HeightResidualMm(heights[n], mean);
    ExpectStoredFrom(residual, (static_cast<Quad>(heights[n]) - mean) * 1000, 0);
    EXPECT_NEAR(residual, residuals_mm[n], 1e-6);
  }
  // One height is its own mean, exactly.
  EXPECT_EQ(MeanHeight(std::vector<double>{-3.25}), -3.25);
}

TEST_F(HeightTest, BeyondTheDoubleRange) {
  EXPECT_THROW(PointHeight(1.5e308, 0, {0, 1e308, 0}, {}), EOverflow);
  EXPECT_THROW(StationHeightFrom(-1.5e308, 0, {0, 1e308, 0}, {}), EOverflow);
  // A level sight of 1e160 m: its term alone is beyond the range.
  EXPECT_THROW(PointHeight(0, 0, {100, 1e160, 0}, {}), EOverflow);
  EXPECT_NO_THROW(PointHeight(0, 0, {100, 1e160, 0}, {false, kDefaultRefraction}));
  // The mean of huge heights stays finite; a residual beyond the range is an infinity, and leaves
  // nothing for the next Store.
  EXPECT_EQ(MeanHeight(std::vector<double>{1.5e308, 1.5e308}), 1.5e308);
  EXPECT_EQ(HeightResidualMm(1.5e308, -1.5e308), kInf);
  EXPECT_EQ(HeightResidualMm(-1.5e308, 1.5e308), -kInf);
  EXPECT_EQ(PointHeight(1, 0, {0, 1, 0}, {}), 2);
}

}  // namespace
}  // namespace polar
