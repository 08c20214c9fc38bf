// The formulas of a whole station: the mean orientation over any number of references (for two,
// the dialog's own bit for bit), the residuals, the distance to a reference, and their faults.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "rtl/bits.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "survey/orientation.hpp"
#include "survey/station.hpp"
#include "survey/survey_values.hpp"
#include "tests/support/survey_run.hpp"
#include "tests/support/surveyor.hpp"

namespace polar {
namespace {

using testing::SurveyInput;

constexpr double kInf = std::numeric_limits<double>::infinity();

class StationSurveyTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
};

ReferenceSight Sighted(double Xs, double Ys, double X, double Y, double direction) {
  ReferenceSight ref;
  ref.X = X;
  ref.Y = Y;
  ref.direction = direction;
  SightReference(Xs, Ys, ref);
  return ref;
}

// References with the given orientation constants and distances only: what the mean and the
// residuals read.
std::vector<ReferenceSight> Constants(std::initializer_list<std::pair<double, double>> constant_and_distance) {
  std::vector<ReferenceSight> refs;
  for (const auto& [orientation, distance] : constant_and_distance) {
    ReferenceSight ref;
    ref.orientation = orientation;
    ref.dX = distance;
    ref.distance = distance;
    refs.push_back(ref);
  }
  return refs;
}

// Two references and the plain mean are the dialog's run: the same fields, the same mean and the
// same point, bit for bit, over the survey differential set's surveys and its seam surveys.
TEST_F(StationSurveyTest, TwoReferencesGiveTheDialogsMeanAndPointBitForBit) {
#if defined(POLAR_EMULATED) || defined(POLAR_SANITIZE)
  constexpr int kSurveys = 5000;
#else
  constexpr int kSurveys = 100000;
#endif
  testing::Surveyor surveyor(testing::kSurveySeed);
  int differences = 0;
  for (int i = 0; i < kSurveys; ++i) {
    const SurveyInput s = i % 50 == 49 ? surveyor.TwiceAcrossTheSeam() : surveyor.Next();
    const SurveyValues dialog = testing::ComputeSurvey(s);
    const ReferenceSight refs[] = {Sighted(s.Xs, s.Ys, s.XA, s.YA, s.rA), Sighted(s.Xs, s.Ys, s.XB, s.YB, s.rB)};
    const double mean = MeanOrientation(refs, false);
    double XP = 0;
    double YP = 0;
    PolarPoint(mean, s.rP, s.d, s.Xs, s.Ys, XP, YP);
    const bool same = binary64::ToBits(refs[0].azimuth) == binary64::ToBits(dialog.AzA) &&
                      binary64::ToBits(refs[1].orientation) == binary64::ToBits(dialog.oB) &&
                      binary64::ToBits(mean) == binary64::ToBits(dialog.o) &&
                      binary64::ToBits(XP) == binary64::ToBits(dialog.XP) &&
                      binary64::ToBits(YP) == binary64::ToBits(dialog.YP);
    if (!same && ++differences <= 5) ADD_FAILURE() << "survey " << i << " differs from the dialog's";
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(StationSurveyTest, MeansOfConstantsAcrossTheSeamAndWeighted) {
  struct Case {
    const char* what;
    std::vector<ReferenceSight> refs;
    bool weighted;
    double mean;
  } cases[] = {
      {"one reference: its constant", Constants({{123.4567, 10}}), false, 123.4567},
      {"three within a half turn", Constants({{10, 1}, {20, 1}, {60, 1}}), false, 30},
      // Brought to the first one's side: 400.25 and 400.5 beside 399.75.
      {"across the seam, the first just short of 400", Constants({{399.75, 1}, {0.25, 1}, {0.5, 1}}), false,
       400.1666666666666572},
      {"across the seam, the first just past 0", Constants({{0.25, 1}, {399.75, 1}, {399.5, 1}}), false,
       -0.1666666666666666574},
      // A whole turn apart is the same direction.
      {"a constant a full turn on", Constants({{100, 1}, {500, 1}}), false, 100},
      {"weighted by the distances", Constants({{10, 100}, {20, 300}}), true, 17.5},
      {"weighted across the seam", Constants({{399.5, 300}, {0.5, 100}}), true, 399.75},
      {"weighted, one reference", Constants({{7.25, 3}}), true, 7.25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeanOrientation(c.refs, c.weighted), c.mean) << c.what;
  }
}

TEST_F(StationSurveyTest, ResidualsAreTheShorterWayRoundInCcAndMillimetres) {
  struct Case {
    const char* what;
    double orientation;
    double mean;
    double distance;
    double cc;
    double linear_mm;
  } cases[] = {
      {"on the mean", 50, 50, 1000, 0, 0},
      // 0.001 grad is pi/200000 rad: 15.708 mm across 1 km.
      {"a tenth of a milligrad over", 0.002, 0.001, 1000, 10, 15.707963267948966},
      {"below the mean", 0.001, 0.002, 1000, -10, -15.707963267948966},
      {"across the seam, not a turn", 399.9995, 0.0005, 100, -10, -1.5707963267948966},
      {"across the seam the other way", 0.0005, 399.9995, 100, 10, 1.5707963267948966},
  };
  for (const Case& c : cases) {
    ReferenceSight ref;
    ref.orientation = c.orientation;
    ref.dY = -c.distance;
    ref.distance = c.distance;
    const Residual r = OrientationResidual(ref, c.mean);
    EXPECT_NEAR(r.cc, c.cc, 1e-7) << c.what;
    EXPECT_NEAR(r.linear_mm, c.linear_mm, 1e-9) << c.what;
  }
}

TEST_F(StationSurveyTest, SightingFindsTheDistanceAndTheDialogsFaults) {
  const ReferenceSight ref = Sighted(1000, 1000, 1003, 1004, 0);
  EXPECT_EQ(ref.distance, 5);
  EXPECT_EQ(Sighted(0, 0, 0, 1e300, 0).distance, 1e300);  // its square lies beyond a double, not the extended

  // From one corner of the range to the other: the dialog takes the reference, and so does the
  // station; its distance shows as an infinity, its deviation too, and nothing is left raised.
  constexpr double kMax = std::numeric_limits<double>::max();
  const ReferenceSight far = Sighted(-kMax / 2, -kMax / 2, kMax / 2, kMax / 2, 0);
  EXPECT_EQ(far.distance, kInf);
  EXPECT_EQ(OrientationResidual(far, far.orientation + 100).linear_mm, -kInf);
  EXPECT_EQ(OrientationResidual(far, far.orientation).linear_mm, 0);
  const ReferenceSight refs[] = {far, Sighted(0, 0, 1, 0, 0)};
  EXPECT_EQ(MeanOrientation(refs, true), 50);  // the farther one all but alone
  EXPECT_EQ(Store(Real(1) + 1), 2);

  ReferenceSight on_station;
  on_station.X = 1000;
  on_station.Y = 1000;
  EXPECT_THROW(SightReference(1000, 1000, on_station), EInvalidOp);
  ReferenceSight too_far;
  too_far.X = 1.7e308;
  EXPECT_THROW(SightReference(-1.7e308, 0, too_far), EOverflow);
  ReferenceSight direction_beyond;
  direction_beyond.X = 1;
  direction_beyond.direction = -kInf;
  EXPECT_THROW(SightReference(0, 0, direction_beyond), EMathError);
}

// The constants each lie within the double range, and so does any mean of them brought to one side.
TEST_F(StationSurveyTest, MeansOfHugeConstantsStayFinite) {
  constexpr double kMax = std::numeric_limits<double>::max();
  EXPECT_EQ(MeanOrientation(Constants({{kMax, 1}, {kMax, 1}, {kMax, 1}}), false), kMax);
  EXPECT_EQ(MeanOrientation(Constants({{kMax, 1}, {kMax, kMax}}), true), kMax);
  // Two turns' worth of difference and more: the mean is the dialog's, on the first one's side.
  double o = 0;
  double XP = 0;
  double YP = 0;
  SolveNewPoint(kMax, -kMax, 0, 0, 0, 0, o, XP, YP);
  EXPECT_EQ(MeanOrientation(Constants({{kMax, 1}, {-kMax, 1}}), false), o);
}

}  // namespace
}  // namespace polar
