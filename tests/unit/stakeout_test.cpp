// Setting out design points: each circle reading and distance, set out again from the station by
// the new point's own formula, gives the design point back; the readings at the circle's zero; the
// height over the instrument's axis; and the faults.
#include "survey/stakeout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "survey/orientation.hpp"
#include "tests/support/surveyor.hpp"

namespace polar {
namespace {

class StakeoutTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
};

// Under an emulator or the sanitizers a twentieth of them.
#if defined(POLAR_EMULATED) || defined(POLAR_SANITIZE)
constexpr int kSettings = 1000;
#else
constexpr int kSettings = 20000;
#endif

// Random stations on grid coordinates, each with an orientation constant as a mean gives one (a
// quarter of the time within 0.02 grads of the circle's zero, either side, and now and then a turn
// off the circle, as a constant is never brought into a range), and a design point 1 m to 2 km off
// in any direction or on an axis through the station: PolarPoint from the station along the reading
// and the distance returned lands on the design point to a tenth of a millimetre, the reading within
// [0, 400) and the azimuth within (0, 400].
TEST_F(StakeoutTest, TheReadingAndTheDistanceSetOutGiveTheDesignPointBack) {
  constexpr double kTenthOfAMillimetre = 1e-4;
  testing::Surveyor surveyor(testing::kSurveySeed);
  double largest = 0;
  int faults = 0;
  for (int i = 0; i < kSettings; ++i) {
    const double Xs = surveyor.Typed(5.0e6 + 1.0e6 * surveyor.Uniform());
    const double Ys = surveyor.Typed(4.0e6 + 4.0e6 * surveyor.Uniform());
    double o = surveyor.Below(4) != 0 ? 400 * surveyor.Uniform()
               : surveyor.Coin()      ? 0.02 * surveyor.Uniform()
                                      : 400 - 0.02 * surveyor.Uniform();
    if (surveyor.Below(8) == 0) o += surveyor.Coin() ? 400 : -400;
    double X = 0;
    double Y = 0;
    surveyor.ReferencePoint(Xs, Ys, X, Y);
    const SettingOut s = SetOut(Xs, Ys, o, X, Y);
    double XP = 0;
    double YP = 0;
    PolarPoint(o, s.direction, s.distance, Xs, Ys, XP, YP);
    const double error = std::hypot(XP - X, YP - Y);
    largest = std::fmax(largest, error);
    const bool within =
        error < kTenthOfAMillimetre && s.direction >= 0 && s.direction < 400 && s.azimuth > 0 && s.azimuth <= 400;
    if (!within && ++faults <= 5) {
      ADD_FAILURE() << std::setprecision(17) << "case " << i << ": station " << Xs << " " << Ys << ", o " << o
                    << ", design " << X << " " << Y << ": azimuth " << s.azimuth << ", reading " << s.direction
                    << ", distance " << s.distance << ", " << error << " m off";
    }
  }
  EXPECT_EQ(faults, 0) << "the largest error " << largest << " m";
}

// The reading at the circle's zero: a difference of a whole number of turns, or one short of a
// turn by less than half a double's unit there, is 0 (never 400, never -0); one a unit short of
// the turn stays under 400, for the text to show as the report shows such an angle. A constant any
// number of turns off the circle gives the same reading.
TEST_F(StakeoutTest, AReadingAtTheCirclesZeroIsZeroAndNeverAFullTurn) {
  struct Case {
    double azimuth, o, reading;
  };
  const Case cases[] = {
      {50, 50, 0},
      {400, 0, 0},
      {400, 400, 0},
      {100, -300, 0},
      {50, 450, 0},
      {100, 1000100, 0},
      {1, 1 + 0x1p-52, 0},                  // 400 - 2^-52: rounds to 400, the circle's 0
      {256, 256 + 0x1p-44, 400 - 0x1p-44},  // a unit of 400 short: the largest reading under 400
      {0.00001, 0.00006, 399.99995},
      {399.99996, 0, 399.99996},
      {100, -1000000, 100},
      {150, 50, 100},
      {50, 150, 300},
      {50, -350, 0},
  };
  for (const Case& c : cases) {
    const double reading = CircleReading(c.azimuth, c.o);
    EXPECT_EQ(reading, c.reading) << std::setprecision(17) << c.azimuth << " - " << c.o;
    EXPECT_FALSE(std::signbit(reading)) << c.azimuth << " - " << c.o;
  }
  // Due +X the azimuth is a full turn and the reading with a zero constant is 0.
  const SettingOut due_x = SetOut(1000, 1000, 0, 1100, 1000);
  EXPECT_EQ(due_x.azimuth, 400);
  EXPECT_EQ(due_x.direction, 0);
  EXPECT_EQ(due_x.distance, 100);
  const SettingOut due_y = SetOut(1000, 1000, 50, 1000, 1003);
  EXPECT_EQ(due_y.azimuth, 100);
  EXPECT_EQ(due_y.direction, 50);
  EXPECT_EQ(due_y.distance, 3);
}

// H - (Hs + i) rounded once: 0.3 - (0.1 + 0.2) is 2^-55 below zero where the double sum would
// make it twice that.
TEST_F(StakeoutTest, TheHeightOverTheInstrumentIsRoundedOnce) {
  EXPECT_EQ(HeightOverInstrument(102.5, 100, 1.5), 1);
  EXPECT_EQ(HeightOverInstrument(100, 101.25, 0), -1.25);
  EXPECT_EQ(HeightOverInstrument(0.3, 0.1, 0.2), -0x1p-55);
  EXPECT_THROW(HeightOverInstrument(1.7e308, -1.7e308, 0), EOverflow);
}

// A design point on the station has no azimuth; a difference or a distance beyond the range of a
// double is refused, as the new point's are.
TEST_F(StakeoutTest, APointOnTheStationOrBeyondTheRangeIsRefused) {
  EXPECT_THROW(SetOut(1000, 1000, 50, 1000, 1000), EInvalidOp);
  EXPECT_THROW(SetOut(-1.7e308, 0, 0, 1.7e308, 0), EOverflow);
  EXPECT_THROW(SetOut(0, 0, 0, 1.5e308, 1.5e308), EOverflow);
  EXPECT_EQ(SetOut(0, 0, 0, 1.5e308, 0).distance, 1.5e308);
}

}  // namespace
}  // namespace polar
