// Azimuths, orientation constants and the new point, checked against references evaluated here in
// quadruple precision (113-bit significand) from the same stored doubles, and against values worked
// out by hand to the stated decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"
#include "survey/azimuth.hpp"
#include "survey/orientation.hpp"
#include "survey/survey_values.hpp"
#include "tests/support/quad.hpp"
#include "tests/support/survey_run.hpp"

namespace polar {
namespace {

using testing::Quad;
using testing::Show;
using testing::ToQuad;
using testing::ToReal;

constexpr double kInf = std::numeric_limits<double>::infinity();
// A value no computation here produces: a field still holding it was never written.
constexpr double kUnwritten = -12345.5;

Quad Pi() {
  return testing::QuadPi();
}

// 2^-n as a Quad, exactly.
Quad TwoToMinus(int n) {
  return ldexpq(Quad{1}, -n);
}

// A stored result is its exact value rounded once to a double, after an extended evaluation that may
// have lost up to `slack` (each bound below is a few extended units of the operands, with margin).
void ExpectStoredFrom(double stored, Quad exact, Quad slack, const char* what) {
  const Quad error = fabsq(static_cast<Quad>(stored) - exact);
  const Quad bound = testing::DoubleSpacing(exact) / 2 + slack;
  EXPECT_TRUE(error <= bound) << what << ": stored " << Show(stored) << ", exact " << Show(exact) << ", off by "
                              << Show(error) << ", allowed " << Show(bound);
}

// Agreement with a value worked out by hand and given to `decimals` places.
void ExpectDecimals(double stored, long double given, int decimals, const char* what) {
  const long double half_unit = 0.5L * std::pow(10.0L, -decimals);
  EXPECT_LE(std::fabs(stored - given), half_unit * 1.001L) << what << ": " << Show(stored);
}

// The arctangent: accurate in the extended format, so within a few extended units (2^-62 relative)
// before it is rounded.
void ExpectArctangent(double dX, double dY, double phi) {
  const Quad exact = atanq(static_cast<Quad>(dY) / dX);
  ExpectStoredFrom(phi, exact, fabsq(exact) * TwoToMinus(62), "phi");
}

// The azimuth off the axes, from the stored phi: a product and at most one addition, each rounded to
// the extended format.
void ExpectAzimuthFromPhi(double phi, int addend, double azimuth) {
  const Quad product = ToQuad(kRadiansToGrads) * phi;
  const Quad exact = product + addend;
  ExpectStoredFrom(azimuth, exact, (fabsq(product) + fabsq(exact)) * TwoToMinus(63), "azimuth");
}

// The new point from the stored o: o + rP, times pi/200, the cosine or sine, times d, plus the station
// coordinate. The error of t carries into the cosine in proportion to |t|; 2^-60 is four times the sum
// of those extended units.
void ExpectNewPoint(double o, double rP, double d, double Xs, double Ys, double XP, double YP) {
  const Quad t = (static_cast<Quad>(o) + rP) * ToQuad(kGradsToRadians);
  const Quad slack =
      (fabsq(static_cast<Quad>(d)) * (1 + fabsq(t)) + fabsq(static_cast<Quad>(Xs)) + fabsq(static_cast<Quad>(Ys))) *
      TwoToMinus(60);
  ExpectStoredFrom(XP, Xs + d * cosq(t), slack, "XP");
  ExpectStoredFrom(YP, Ys + d * sinq(t), slack, "YP");
}

class SurveyTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
};

TEST_F(SurveyTest, FactorsAreTheStatedExtendedValues) {
  using std::nextafter;
  EXPECT_EQ(kRadiansToGrads, ToReal(63.66197723675813430547L));
  EXPECT_EQ(nextafter(kRadiansToGrads, static_cast<Real>(kInf)), ToReal(63.66197723675813430894L));
  EXPECT_EQ(kGradsToRadians, ToReal(0.01570796326794896619189L));

  // Derived: 200 over the extended pi, rounded; the nearest to 200/pi itself is one unit above;
  // pi/200 rounded; pi/2 rounded to a double.
  const Real extended_pi = ToReal(Pi());
  EXPECT_EQ(kRadiansToGrads, ToReal(200 / ToQuad(extended_pi)));
  EXPECT_EQ(nextafter(kRadiansToGrads, static_cast<Real>(kInf)), ToReal(200 / Pi()));
  EXPECT_EQ(kGradsToRadians, ToReal(Pi() / 200));
  EXPECT_EQ(kHalfPi, static_cast<double>(Pi() / 2));
}

struct AzimuthCase {
  double Xs, Ys, X, Y;
  int addend;      // 0, 200 or 400 off the axes; -1 on an axis
  double azimuth;  // the exact stored value where `exact`, else the hand value to 10 decimals
  bool exact;
};

TEST_F(SurveyTest, AzimuthOfEachQuarterAndAxis) {
  const AzimuthCase cases[] = {
      {1000, 1000, 1100, 1100, 0, 50, true},
      {1000, 1000, 900, 1100, 200, 150, true},
      {1000, 1000, 900, 900, 200, 250, true},
      {1000, 1000, 1100, 900, 400, 350, true},
      {1000, 1000, 1001, 1001, 0, 50, true},
      {1000, 1000, 1100, 999.999999, 400, 399.9999993634, false},
      {1000, 1000, 1100, 1000.000001, 0, 0.0000006366, false},
      {1000, 1000, 900, 999.999999, 200, 200.0000006366, false},
      {1000, 1000, 900, 1000.000001, 200, 199.9999993634, false},
      {1000, 1000, 1003, 1004, 0, 59.0334470602, false},
      {1000, 1000, 1000.001, 0, 400, 300.0000636620, false},
      {5000, 3000, 5412.37, 3188.25, 0, 27.2633928813, false},
      {5000, 3000, 4791.6, 3620.55, 200, 120.6262815646, false},
      // On the axes, zeros of either sign alike.
      {1000, 1000, 1100, 1000, -1, 400, true},
      {1000, 1000, 1000, 1100, -1, 100, true},
      {1000, 1000, 900, 1000, -1, 200, true},
      {1000, 1000, 1000, 900, -1, 300, true},
      {0, 0, 5, -0.0, -1, 400, true},
      {0, 0, -0.0, 5, -1, 100, true},
      {0, 0, -5, -0.0, -1, 200, true},
      {0, 0, -0.0, -5, -1, 300, true},
      {-0.0, -0.0, 1e-300, 0, -1, 400, true},
  };
  for (const AzimuthCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "station (" << c.Xs << ", " << c.Ys << "), point (" << c.X << ", " << c.Y
                                      << ")");
    double dX = kUnwritten, dY = kUnwritten, phi = kUnwritten, azimuth = kUnwritten;
    AzimuthGrads(c.Xs, c.Ys, c.X, c.Y, dX, dY, phi, azimuth);
    // The differences of these inputs are exact in both formats.
    EXPECT_EQ(dX, static_cast<double>(static_cast<Quad>(c.X) - c.Xs));
    EXPECT_EQ(dY, static_cast<double>(static_cast<Quad>(c.Y) - c.Ys));
    if (c.exact) {
      EXPECT_EQ(azimuth, c.azimuth);
    } else {
      ExpectDecimals(azimuth, c.azimuth, 10, "azimuth");
    }
    if (c.addend >= 0) {
      ExpectArctangent(dX, dY, phi);
      ExpectAzimuthFromPhi(phi, c.addend, azimuth);
    } else if (dX == 0) {
      EXPECT_EQ(phi, dY > 0 ? kHalfPi : -kHalfPi);
    } else {
      EXPECT_EQ(phi, 0);
    }
  }
}

// Points all round an irregular station, at irregular distances: each stored value within its bound
// of the reference, and the azimuth within 1e-11 of the true direction, so that no quarter is misplaced.
TEST_F(SurveyTest, AzimuthAllRound) {
  const double Xs = 5000.123, Ys = 3000.456;
  for (int i = 0; i < 400; ++i) {
    const double angle = 0.0157 * i + 0.001;
    const double radius = 10 + 37.7 * (i % 13);
    const double X = Xs + radius * std::cos(angle), Y = Ys + radius * std::sin(angle);
    SCOPED_TRACE(::testing::Message() << std::setprecision(17) << "point (" << X << ", " << Y << ")");
    double dX = 0, dY = 0, phi = 0, azimuth = 0;
    AzimuthGrads(Xs, Ys, X, Y, dX, dY, phi, azimuth);
    ASSERT_TRUE(dX != 0 && dY != 0);
    ExpectArctangent(dX, dY, phi);
    ExpectAzimuthFromPhi(phi, dX > 0 ? (dY > 0 ? 0 : 400) : 200, azimuth);
    Quad direction = atan2q(static_cast<Quad>(dY), static_cast<Quad>(dX)) * 200 / Pi();
    if (direction < 0) direction += 400;
    EXPECT_TRUE(fabsq(azimuth - direction) < Quad{1} / 100000000000) << Show(azimuth) << " vs " << Show(direction);
  }
}

TEST_F(SurveyTest, PointOnTheStationIsAnInvalidOperation) {
  const struct {
    double Xs, Ys, X, Y;
  } cases[] = {
      {1000, 1000, 1000, 1000}, {0, 0, -0.0, -0.0}, {0, 0, -0.0, 0}, {0, 0, 0, -0.0}, {-0.0, -0.0, -0.0, -0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "station (" << c.Xs << ", " << c.Ys << ")");
    double dX = kUnwritten, dY = kUnwritten, phi = kUnwritten, azimuth = kUnwritten;
    try {
      AzimuthGrads(c.Xs, c.Ys, c.X, c.Y, dX, dY, phi, azimuth);
      ADD_FAILURE() << "no error raised";
    } catch (const EInvalidOp& error) {
      EXPECT_EQ(error.Message(), "Invalid floating point operation");
    }
    EXPECT_EQ(dX, 0);
    EXPECT_EQ(dY, 0);
    EXPECT_EQ(phi, kUnwritten);
    EXPECT_EQ(azimuth, kUnwritten);
  }
  // The negative zeros really reach the quotient.
  double dX = 0, dY = 0, phi = 0, azimuth = 0;
  EXPECT_THROW(AzimuthGrads(0, 0, -0.0, -0.0, dX, dY, phi, azimuth), EInvalidOp);
  EXPECT_TRUE(std::signbit(dX) && std::signbit(dY));
}

TEST_F(SurveyTest, DifferenceBeyondTheDoubleRangeOverflows) {
  double dX = kUnwritten, dY = kUnwritten, phi = kUnwritten, azimuth = kUnwritten;
  EXPECT_THROW(AzimuthGrads(-1.5e308, 0, 1.5e308, 1, dX, dY, phi, azimuth), EOverflow);
  EXPECT_EQ(dX, kUnwritten);

  dX = kUnwritten;
  EXPECT_THROW(AzimuthGrads(0, 1.5e308, 1, -1.5e308, dX, dY, phi, azimuth), EOverflow);
  EXPECT_EQ(dX, 1);
  EXPECT_EQ(dY, kUnwritten);
}

TEST_F(SurveyTest, OrientationConstantIsTheDifferenceUnreduced) {
  const struct {
    double azimuth, direction, expected;
  } cases[] = {{50, 0, 50}, {400, 0, 400}, {150, 150, 0}, {400, -450, 850}, {0.5, 399.5, -399}};
  for (const auto& c : cases) {
    EXPECT_EQ(OrientationConstant(c.azimuth, c.direction), c.expected) << c.azimuth << " - " << c.direction;
  }
  const double azimuth = 27.2633928813, direction = 12.3456;
  const Quad exact = static_cast<Quad>(azimuth) - direction;
  ExpectStoredFrom(OrientationConstant(azimuth, direction), exact, fabsq(exact) * TwoToMinus(63), "o");
}

using testing::ComputeSurvey;

TEST_F(SurveyTest, WorkedRunWithWholeValues) {
  const SurveyValues v = ComputeSurvey({1000, 1000, 1100, 1100, 0, 900, 1100, 100, 50, 100});
  const double quarter_pi = static_cast<double>(Pi() / 4);
  EXPECT_EQ(v.dXA, 100);
  EXPECT_EQ(v.dYA, 100);
  EXPECT_EQ(v.phiA, quarter_pi);
  EXPECT_EQ(v.AzA, 50);
  EXPECT_EQ(v.oA, 50);
  EXPECT_EQ(v.dXB, -100);
  EXPECT_EQ(v.dYB, 100);
  EXPECT_EQ(v.phiB, -quarter_pi);
  EXPECT_EQ(v.AzB, 150);
  EXPECT_EQ(v.oB, 50);
  EXPECT_EQ(v.o, 50);
  // cos t is about 1e-20 and sin t differs from 1 by far less than a unit of 1100.
  EXPECT_EQ(v.XP, 1000);
  EXPECT_EQ(v.YP, 1100);
}

TEST_F(SurveyTest, WorkedRunWithMeasuredValues) {
  const SurveyValues v =
      ComputeSurvey({5000, 3000, 5412.37, 3188.25, 12.3456, 4791.6, 3620.55, 105.7105, 187.6543, 256.789});
  EXPECT_EQ(v.dXA, static_cast<double>(static_cast<Quad>(5412.37) - 5000));
  EXPECT_EQ(v.dYA, 188.25);
  ExpectArctangent(v.dXA, v.dYA, v.phiA);
  ExpectAzimuthFromPhi(v.phiA, 0, v.AzA);
  ExpectDecimals(v.AzA, 27.2633928813L, 10, "AzA");
  ExpectStoredFrom(v.oA, static_cast<Quad>(v.AzA) - 12.3456, v.oA * TwoToMinus(63), "oA");
  ExpectDecimals(v.oA, 14.9177928813L, 10, "oA");

  EXPECT_EQ(v.dXB, static_cast<double>(static_cast<Quad>(4791.6) - 5000));
  EXPECT_EQ(v.dYB, static_cast<double>(static_cast<Quad>(3620.55) - 3000));
  ExpectArctangent(v.dXB, v.dYB, v.phiB);
  ExpectAzimuthFromPhi(v.phiB, 200, v.AzB);
  ExpectDecimals(v.AzB, 120.6262815646L, 10, "AzB");
  ExpectStoredFrom(v.oB, static_cast<Quad>(v.AzB) - 105.7105, v.oB * TwoToMinus(63), "oB");
  ExpectDecimals(v.oB, 14.9157815646L, 10, "oB");

  // The sum of the two constants is exact in the extended format, so o is rounded once.
  EXPECT_EQ(v.o, static_cast<double>((static_cast<Quad>(v.oA) + v.oB) / 2));
  ExpectDecimals(v.o, 14.9167872229L, 10, "o");

  ExpectNewPoint(v.o, v.rP, v.d, v.Xs, v.Ys, v.XP, v.YP);
  ExpectDecimals(v.XP, 4743.420L, 3, "XP");
  ExpectDecimals(v.YP, 2989.632L, 3, "YP");
}

TEST_F(SurveyTest, WorkedRunAcrossTheFullTurn) {
  const SurveyValues v = ComputeSurvey({1000, 1000, 1100, 1000, 0, 900, 1100, 150, 50, 100});
  EXPECT_EQ(v.AzA, 400);
  EXPECT_EQ(v.oA, 400);
  EXPECT_EQ(v.AzB, 150);
  EXPECT_EQ(v.oB, 0);
  EXPECT_EQ(v.o, 400);  // not 200: the mean is taken across the shorter arc
  ExpectNewPoint(v.o, v.rP, v.d, v.Xs, v.Ys, v.XP, v.YP);
  ExpectDecimals(v.XP, 1070.711L, 3, "XP");
  ExpectDecimals(v.YP, 1070.711L, 3, "YP");
}

struct MeanCase {
  double oA, oB;
  std::int64_t turns;  // k: the whole turns taken out of oB - oA
  bool exact;          // the mean is a double, to be stored unchanged
};

TEST_F(SurveyTest, MeanOrientationTakesTheShorterArc) {
  const double above_300 = std::nextafter(300.0, kInf);
  const double below_100 = std::nextafter(100.0, -kInf);
  const MeanCase cases[] = {
      // Across the seam either way round.
      {399.9, 0.1, -1, false},
      {0.1, 399.9, 1, false},
      {400, 0, -1, true},
      // Equal constants, whatever their size.
      {123.456, 123.456, 0, true},
      {-3.75, -3.75, 0, true},
      {1e308, 1e308, 0, true},
      {5e-324, 5e-324, 0, true},
      // Half a turn apart, and just beyond.
      {100, 300, 0, true},
      {300, 100, 0, true},
      {100, above_300, 1, true},
      {below_100, 300, 1, true},
      {300, below_100, -1, false},
      // Beyond half a turn by less than the extended format resolves at 200.
      {-1e-20, 200, 1, false},
      {1e-20, 200, 0, false},
      // Several turns; an odd number of half turns goes toward zero.
      {10, 830, 2, true},
      {0, 600, 1, true},
      {600, 0, -1, true},
      {0, 1000, 2, true},
      {1000, 0, -2, true},
      // Differences far beyond a double's integers, still resolved to the turn.
      {0, 0x1p62 + 1024, 11529215046068472, true},
      {0x1p62 + 1024, 0, -11529215046068472, false},
      {0, 0x1p63 + 2048, 23058430092136945, true},
  };
  for (const MeanCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::setprecision(17) << "oA " << c.oA << ", oB " << c.oB);
    double o = kUnwritten, XP = kUnwritten, YP = kUnwritten;
    SolveNewPoint(c.oA, c.oB, 0, 0, 0, 0, o, XP, YP);
    const Quad whole_turns = static_cast<Quad>(400) * static_cast<Quad>(c.turns);
    const Quad exact = (static_cast<Quad>(c.oA) + c.oB - whole_turns) / 2;
    if (c.exact) {
      EXPECT_TRUE(static_cast<Quad>(o) == exact) << Show(o) << " vs " << Show(exact);
    } else {
      const Quad scale = fabsq(static_cast<Quad>(c.oA)) + fabsq(static_cast<Quad>(c.oB)) + fabsq(whole_turns);
      ExpectStoredFrom(o, exact, scale * TwoToMinus(63), "o");
    }
  }
}

TEST_F(SurveyTest, MeanOfHugeConstantsStaysFinite) {
  const struct { double oA, oB; } cases[] = {{0, 1e300}, {-1.7e308, 1.7e308}, {1.7e308, -1.7e308}, {-1e300, 0}};
  for (const auto& c : cases) {
    double o = kUnwritten, XP = kUnwritten, YP = kUnwritten;
    EXPECT_NO_THROW(SolveNewPoint(c.oA, c.oB, 0, 0, 0, 0, o, XP, YP)) << c.oA << ", " << c.oB;
    EXPECT_TRUE(std::isfinite(o)) << c.oA << ", " << c.oB;
  }
}

TEST_F(SurveyTest, NewPointAlongTheDirectionAsGiven) {
  const struct {
    double o, rP, d, Xs, Ys, XP, YP;
  } cases[] = {
      {50, 50, -100, 1000, 1000, 1000, 900},           // negative distance: the opposite side
      {50, 0, 100, 1000, 1000, 1070.711, 1070.711},    //
      {50, 400, 100, 1000, 1000, 1070.711, 1070.711},  // a full turn more: the same point
      {50, -450, 100, 1000, 1000, 1100, 1000},         // below 0
      {14.9167872229, 187.6543, 256.789, 5000, 3000, 4743.420, 2989.632},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "o " << c.o << ", rP " << c.rP << ", d " << c.d);
    double o = kUnwritten, XP = kUnwritten, YP = kUnwritten;
    SolveNewPoint(c.o, c.o, c.rP, c.d, c.Xs, c.Ys, o, XP, YP);
    EXPECT_EQ(o, c.o);
    ExpectNewPoint(o, c.rP, c.d, c.Xs, c.Ys, XP, YP);
    ExpectDecimals(XP, c.XP, 3, "XP");
    ExpectDecimals(YP, c.YP, 3, "YP");
  }
  // Directions a whole turn apart give the same doubles here.
  double o = 0, XP0 = 0, YP0 = 0, XP400 = 0, YP400 = 0;
  SolveNewPoint(50, 50, 0, 100, 1000, 1000, o, XP0, YP0);
  SolveNewPoint(50, 50, 400, 100, 1000, 1000, o, XP400, YP400);
  EXPECT_EQ(XP0, XP400);
  EXPECT_EQ(YP0, YP400);
}

// Long distances magnify any loss in o + rP or in t; directions over several turns either way.
TEST_F(SurveyTest, NewPointAllRound) {
  for (int i = 0; i < 300; ++i) {
    const double o = 14.9167872229 + 0.37 * i;
    const double rP = -1234.5678 + 9.87654321 * i;
    const double d = 1e7 + 12345.678 * i;
    SCOPED_TRACE(::testing::Message() << std::setprecision(17) << "o " << o << ", rP " << rP);
    double stored_o = 0, XP = 0, YP = 0;
    SolveNewPoint(o, o, rP, d, 5000.25, -3000.75, stored_o, XP, YP);
    ASSERT_EQ(stored_o, o);
    ExpectNewPoint(o, rP, d, 5000.25, -3000.75, XP, YP);
  }
}

TEST_F(SurveyTest, ZeroDistanceGivesTheStationExactly) {
  const struct {
    double o, rP, Xs, Ys;
  } cases[] = {{14.9167872229, 187.6543, 5000.123456789, -3000.987654321}, {400, -450, 1e-300, 1.5e308}};
  for (const auto& c : cases) {
    double o = 0, XP = 0, YP = 0;
    SolveNewPoint(c.o, c.o, c.rP, 0, c.Xs, c.Ys, o, XP, YP);
    EXPECT_EQ(XP, c.Xs);
    EXPECT_EQ(YP, c.Ys);
  }
}

TEST_F(SurveyTest, NewPointBeyondTheDoubleRangeOverflows) {
  double o = kUnwritten, XP = kUnwritten, YP = kUnwritten;
  EXPECT_THROW(SolveNewPoint(0, 0, 0, 1e308, 1.5e308, 0, o, XP, YP), EOverflow);
  EXPECT_EQ(o, 0);
  EXPECT_EQ(XP, kUnwritten);

  // Along +Y, X is stored and Y overflows.
  XP = YP = kUnwritten;
  EXPECT_THROW(SolveNewPoint(50, 50, 50, 1e308, 0, 1.5e308, o, XP, YP), EOverflow);
  EXPECT_TRUE(std::isfinite(XP));
  EXPECT_EQ(YP, kUnwritten);
}

}  // namespace
}  // namespace polar
