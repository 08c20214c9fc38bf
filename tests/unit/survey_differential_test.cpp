// Whole surveys on realistic grid coordinates, computed step by step as a run computes them, against
// the same formulas evaluated here in quadruple precision (113-bit significand) from the same typed
// doubles with no intermediate rounded: the new point to within the rounding of the stored values,
// and its displayed coordinates to the millimetre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "numtext/double_to_text.hpp"
#include "rtl/fpenv.hpp"
#include "survey/azimuth.hpp"
#include "survey/orientation.hpp"
#include "survey/survey_values.hpp"
#include "tests/support/memory_devices.hpp"
#include "tests/support/quad.hpp"
#include "tests/support/survey_run.hpp"
#include "tests/support/surveyor.hpp"

namespace polar {
namespace {

using testing::Quad;
using testing::Show;

// Under an emulator (the ARM build in CI) a tenth of them, to keep the suite's time reasonable.
#ifdef POLAR_EMULATED
constexpr int kSurveys = 20000;
#else
constexpr int kSurveys = 200000;
#endif

// How far a stored XP or YP may lie from the ideal value beyond the final rounding to a double.
// Coordinates here stay below 2^23 m, distances at most 2 km, angles below 1024 grads in magnitude.
//   phi: stored, half a unit of a value below pi/2, 2^-53 rad, about 7.1e-15 grads once scaled.
//   azimuth and oA, oB: each stored, half a unit of a value below 512, 2^-45 = 2.8e-14 grads each;
//   so oA and oB are within 6.4e-14 grads of their ideal values.
//   o: the mean keeps that error and its own storing adds 2^-45: 9.2e-14 grads, 1.45e-15 rad.
//   o + rP, the factors 200/pi and pi/200, the arctangent, sine and cosine: a few units of the
//   extended format each, below 1e-16 rad or 1e-16 relative in all.
//   d cos t: the error of t times d, at most 2.9e-12 m; the sum with Xs rounded to the extended
//   format, 2^-42 m = 2.3e-13 m.
// Altogether below 3.2e-12 m; the bound is three times that.
constexpr double kPropagated = 1e-11;

// The text of a stored coordinate rounds as the double itself rounds half away from zero, unless
// the double lies this close to a half: for 7 integer digits the digit string ends at 1e-11 m and is
// rounded there (5e-12 m) after two scalings in the extended format (below 1e-12 m), and a string
// that reads as a half rounds up whatever lies below its last digit (another 1e-11 m).
constexpr double kDigitString = 2e-11;

// Display cases left open, where the ideal value lies so close to a half that either neighbour may
// be shown: at most 0.1% of the coordinates. About one in a million is expected, the window being
// some 1e-9 m wide in every millimetre.
constexpr int kAmbiguousAllowed = kSurveys * 2 / 1000;

// The surveys with references either side of the circle's zero, after the random ones.
constexpr int kTwiceAcrossTheSeam = kSurveys / 100;

// pi in quadruple precision (the M_PIq literal needs GNU extensions of the language).
Quad Pi() {
  return testing::QuadPi();
}

std::string Show(double value) {
  std::ostringstream out;
  out << std::setprecision(17) << value;
  return out.str();
}

// Half the spacing of doubles at the double nearest to x: the most that rounding x to a double loses.
Quad HalfSpacing(Quad x) {
  return testing::DoubleSpacing(x) / 2;
}

// The ten typed values of one survey.
using Survey = testing::SurveyInput;
using testing::Surveyor;

// The azimuth in grads from the full-circle arctangent: (0, 400], due +X being 400, due +Y 100, due
// -X 200 and due -Y 300.
Quad IdealAzimuth(double Xs, double Ys, double X, double Y) {
  const Quad azimuth = atan2q(static_cast<Quad>(Y) - Ys, static_cast<Quad>(X) - Xs) * 200 / Pi();
  return azimuth > 0 ? azimuth : azimuth + 400;
}

struct Ideal {
  Quad o;          // the mean orientation constant
  Quad direction;  // o + rP, in grads
  Quad XP, YP;
  int turns;  // k: whole turns taken out of oB - oA
};

Ideal IdealOf(const Survey& s) {
  const Quad oA = IdealAzimuth(s.Xs, s.Ys, s.XA, s.YA) - s.rA;
  const Quad oB = IdealAzimuth(s.Xs, s.Ys, s.XB, s.YB) - s.rB;
  // Across the shorter arc: beyond half a turn apart, the whole number of turns nearest to the
  // difference comes off, a tie going toward zero.
  const Quad difference = oB - oA;
  Quad k = 0;
  if (fabsq(difference) > 200) k = copysignq(ceilq(fabsq(difference) / 400 - Quad{0.5}), difference);
  Ideal ideal{};
  ideal.o = (oA + oB - 400 * k) / 2;
  ideal.direction = ideal.o + s.rP;
  const Quad t = ideal.direction * Pi() / 200;
  ideal.XP = s.Xs + s.d * cosq(t);
  ideal.YP = s.Ys + s.d * sinq(t);
  ideal.turns = static_cast<int>(k);
  return ideal;
}

// value > 0 in whole millimetres, rounded half away from zero; `other` is the neighbour on the far
// side of the half, and `open` says the value lies within `window` metres of that half.
//
// The value is below 2^23, so its thousandfold is below 2^33 and the product loses less than
// 2^(33-113) = 2^-80 mm. The whole part and the fraction are then exact (the fraction is the low
// bits of the product), and so is its comparison with one half. The rounding is thus exactly that of
// the value except within 2^-80 mm of a half, far inside any window used here.
struct Millimetres {
  std::int64_t nearest, other;
  bool open;
};

Millimetres ToMillimetres(Quad value, Quad window) {
  const Quad scaled = value * 1000;
  const Quad whole = floorq(scaled);
  const Quad fraction = scaled - whole;
  const auto below = static_cast<std::int64_t>(whole);
  const bool up = fraction >= Quad{0.5};
  return {up ? below + 1 : below, up ? below : below + 1, fabsq(fraction - Quad{0.5}) <= window * 1000};
}

// n millimetres (n >= 0) in metres with 3 decimals, blanks on the left up to 7 characters.
std::string MillimetreText(std::int64_t n) {
  std::string reversed;
  for (int i = 0; i < 3; ++i, n /= 10) reversed += static_cast<char>('0' + n % 10);
  reversed += '.';
  do {
    reversed += static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (reversed.size() < 7) reversed += ' ';
  return {reversed.rbegin(), reversed.rend()};
}

std::string Describe(const Survey& s, const SurveyValues& v, const Ideal& ideal) {
  std::ostringstream out;
  out << "station (" << Show(s.Xs) << ", " << Show(s.Ys) << "), A (" << Show(s.XA) << ", " << Show(s.YA) << "), rA "
      << Show(s.rA) << ", B (" << Show(s.XB) << ", " << Show(s.YB) << "), rB " << Show(s.rB) << ", rP " << Show(s.rP)
      << ", d " << Show(s.d) << "; program: AzA " << Show(v.AzA) << ", AzB " << Show(v.AzB) << ", oA " << Show(v.oA)
      << ", oB " << Show(v.oB) << ", o " << Show(v.o) << ", XP " << Show(v.XP) << ", YP " << Show(v.YP) << "; ideal: o "
      << Show(ideal.o) << " (k " << ideal.turns << "), XP " << Show(ideal.XP) << ", YP " << Show(ideal.YP);
  return out.str();
}

// One coordinate of one survey: its error against the ideal value and its text.
struct Coordinate {
  const char* name;
  Quad worst = 0;
  int ambiguous = 0;
  int off_bound = 0;
  int mismatches = 0;

  void Check(double stored, Quad ideal, const Survey& s, const SurveyValues& v, const Ideal& all) {
    const Quad error = fabsq(stored - ideal);
    const Quad bound = HalfSpacing(ideal) + kPropagated;
    worst = std::max(worst, error);
    if (!(error <= bound) && ++off_bound <= 5) {
      ADD_FAILURE() << name << " off by " << Show(error) << " m, allowed " << Show(bound) << ": "
                    << Describe(s, v, all);
    }

    StringSink sink;
    WriteFixed(sink, stored, 7, 3);
    const Millimetres expected = ToMillimetres(ideal, bound + kDigitString);
    const bool matches = sink.Text() == MillimetreText(expected.nearest);
    if (expected.open) {
      ++ambiguous;
      if (matches || sink.Text() == MillimetreText(expected.other)) return;
    }
    if (!matches && ++mismatches <= 5) {
      ADD_FAILURE() << name << " shown as \"" << sink.Text() << "\", expected \"" << MillimetreText(expected.nearest)
                    << "\": " << Describe(s, v, all);
    }
  }
};

class SurveyDifferentialTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
};

TEST_F(SurveyDifferentialTest, RandomSurveysAgreeWithTheIdealEvaluation) {
  Surveyor surveyor(testing::kSurveySeed);
  Coordinate x{"XP"}, y{"YP"};
  int across_seam = 0, two_turns = 0, beyond_turn = 0, below_zero = 0, on_axis = 0;
  const auto check = [&](const Survey& s) {
    // Each run starts from a clear environment; nothing above may leave a flag for Store to find.
    std::feclearexcept(FE_ALL_EXCEPT);
    const SurveyValues v = testing::ComputeSurvey(s);
    const Ideal ideal = IdealOf(s);
    ASSERT_GT(ideal.XP, 0);
    ASSERT_GT(ideal.YP, 0);
    x.Check(v.XP, ideal.XP, s, v, ideal);
    y.Check(v.YP, ideal.YP, s, v, ideal);

    across_seam += ideal.turns != 0;
    two_turns += std::abs(ideal.turns) == 2;
    beyond_turn += ideal.direction > 400;
    below_zero += ideal.direction < 0;
    on_axis += (v.dXA == 0 || v.dYA == 0) + (v.dXB == 0 || v.dYB == 0);
  };
  for (int i = 0; i < kSurveys; ++i) check(surveyor.Next());
  // Two turns between the orientation constants, which the random set reaches about once in 200,000
  // surveys, drawn on purpose after it.
  for (int i = 0; i < kTwiceAcrossTheSeam; ++i) check(surveyor.TwiceAcrossTheSeam());

  std::ostringstream worst_x, worst_y;
  worst_x << std::scientific << std::setprecision(3) << static_cast<double>(x.worst);
  worst_y << std::scientific << std::setprecision(3) << static_cast<double>(y.worst);
  RecordProperty("surveys", kSurveys);
  RecordProperty("surveys_across_the_seam_twice", kTwiceAcrossTheSeam);
  RecordProperty("worst_XP_error_m", worst_x.str());
  RecordProperty("worst_YP_error_m", worst_y.str());
  RecordProperty("ambiguous_display", x.ambiguous + y.ambiguous);
  RecordProperty("display_mismatches", x.mismatches + y.mismatches);
  std::cout << kSurveys << " surveys and " << kTwiceAcrossTheSeam << " across the seam twice: worst |XP error| "
            << worst_x.str() << " m, worst |YP error| " << worst_y.str() << " m, " << x.ambiguous + y.ambiguous
            << " ambiguous display cases, " << x.mismatches + y.mismatches << " display mismatches; " << across_seam
            << " across the full turn (" << two_turns << " by two turns), " << beyond_turn << " directions beyond 400, "
            << below_zero << " below 0, " << on_axis << " reference points on an axis\n";

  EXPECT_EQ(x.off_bound + y.off_bound, 0);
  EXPECT_EQ(x.mismatches + y.mismatches, 0);
  EXPECT_LE(x.ambiguous + y.ambiguous, kAmbiguousAllowed);
  // The surveys reach each kind of case that matters, many times over.
  EXPECT_GT(across_seam, kSurveys / 10);
  EXPECT_GE(two_turns, kTwiceAcrossTheSeam);
  EXPECT_GT(beyond_turn, kSurveys / 10);
  EXPECT_GT(below_zero, kSurveys / 10);
  EXPECT_GT(on_axis, kSurveys / 10);
}

}  // namespace
}  // namespace polar
