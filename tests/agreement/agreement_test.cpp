// The software extended type against the x87's long double in one program (built where both exist:
// x86 with the software path forced): random arithmetic bit for bit, and the survey differential
// set through the run's own steps on each path, stored doubles and displayed text.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"
#include "survey/survey_values.hpp"
#include "tests/agreement/survey_on_path.hpp"
#include "tests/support/surveyor.hpp"

namespace polar {
namespace {

static_assert(kSoftExtended && LDBL_MANT_DIG == 64, "needs the software Real and the x87 long double");

// Every finite, infinite and zero Real as a long double, exactly; a NaN stays a NaN.
long double Hardware(const Real& x) {
  return static_cast<long double>(x);
}

// The same value: the same sign, exponent and significand bits, or both NaN (whose payloads the
// formats need not share).
bool Same(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, 10) == 0;
}

bool Same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Operands that reach every rounding case: random 64-bit significands, a quarter of them ending on
// a double's halfway point or on a double; exponents mostly near 1, some at the ends of the double
// range (subnormal and overflowing conversions) and some a little beyond half the extended range
// (overflowing products); zeros and infinities of either sign. None is an extended subnormal, and
// no product or quotient of them can be one.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : bits_(seed) {}

  long double Extended() {
    const std::uint64_t pick = bits_() % 64;
    const bool negative = (bits_() & 1) != 0;
    if (pick == 0) return negative ? -0.0L : 0.0L;
    if (pick == 1) return negative ? -HUGE_VALL : HUGE_VALL;
    std::uint64_t significand = bits_() | (std::uint64_t{1} << 63);
    switch (bits_() % 8) {
      case 0: significand = (significand & ~std::uint64_t{0x7FF}) | 0x400; break;  // a double's tie
      case 1: significand &= ~std::uint64_t{0x7FF}; break;                         // a double
      default: break;
    }
    int exponent = 0;
    switch (bits_() % 10) {
      case 0: exponent = -1100 + static_cast<int>(bits_() % 100); break;
      case 1: exponent = 990 + static_cast<int>(bits_() % 40); break;
      case 2: exponent = 8000 + static_cast<int>(bits_() % 300); break;
      default: exponent = -70 + static_cast<int>(bits_() % 141); break;
    }
    const long double magnitude = std::ldexp(static_cast<long double>(significand), exponent - 63);
    return negative ? -magnitude : magnitude;
  }

  double Double() {
    if (bits_() % 4 == 0) {
      const std::uint64_t bits = bits_();
      double value = 0;
      std::memcpy(&value, &bits, sizeof value);
      return value;  // any pattern: subnormals, NaNs and infinities included
    }
    return static_cast<double>(Extended());
  }

 private:
  std::mt19937_64 bits_;
};

class PathAgreement : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
};

TEST_F(PathAgreement, RandomArithmeticAndConversionsAgreeBitForBit) {
  constexpr int kRounds = 400000;  // 28 operations each
  Operands operands(20261216);
  std::int64_t operations = 0, differences = 0, subnormal_double_results = 0, overflows = 0;
  auto check = [&](const Real& soft, long double hard, const char* what, long double a, long double b) {
    ++operations;
    // The rounding to double of every result, as Store takes it.
    ++operations;
    const double soft_double = static_cast<double>(soft);
    const double hard_double = static_cast<double>(hard);
    subnormal_double_results += std::fpclassify(hard_double) == FP_SUBNORMAL;
    overflows += std::isinf(hard_double) && std::isfinite(hard);
    const bool same = Same(Hardware(soft), hard) && Same(soft_double, hard_double);
    if (!same && ++differences <= 10) {
      ADD_FAILURE() << what << " of " << std::hexfloat << a << " and " << b << ": software " << Hardware(soft) << " ("
                    << soft_double << "), x87 " << hard << " (" << hard_double << ")";
    }
  };
  for (int round = 0; round < kRounds; ++round) {
    const long double a = operands.Extended(), b = operands.Extended();
    const double c = operands.Double(), d = operands.Double();
    const Real sa = a, sb = b;
    // Extended with extended.
    check(sa + sb, a + b, "sum", a, b);
    check(sa - sb, a - b, "difference", a, b);
    check(sa * sb, a * b, "product", a, b);
    check(sa / sb, a / b, "quotient", a, b);
    // Extended with double, the double taken exactly.
    check(sa + c, a + c, "sum", a, c);
    check(sa - c, a - c, "difference", a, c);
    check(sa * c, a * c, "product", a, c);
    check(c / sb, c / b, "quotient", c, b);
    // Doubles widened, as the formulas take their stored operands: the widening alone, then in
    // arithmetic.
    check(static_cast<Real>(c), static_cast<long double>(c), "widening", c, d);
    check(static_cast<Real>(c) + d, static_cast<long double>(c) + d, "sum", c, d);
    check(static_cast<Real>(c) - d, static_cast<long double>(c) - d, "difference", c, d);
    check(static_cast<Real>(c) * d, static_cast<long double>(c) * d, "product", c, d);
    check(static_cast<Real>(c) / d, static_cast<long double>(c) / d, "quotient", c, d);
    // Comparisons.
    operations += 2;
    if ((sa < sb) != (a < b) || (sa == c) != (a == c)) ++differences;
  }
  std::cout << operations << " operations: " << differences << " differences; " << subnormal_double_results
            << " subnormal double results, " << overflows << " overflows of the double range\n";
  RecordProperty("operations", std::to_string(operations));
  EXPECT_GE(operations, 10000000);
  EXPECT_EQ(differences, 0);
  EXPECT_GT(subnormal_double_results, operations / 1000);
  EXPECT_GT(overflows, operations / 1000);
}

// The last-bit freedom of the arctangent, sine and cosine: the software path's value against the
// x87 library's, for the same extended argument.
struct Trig {
  const char* name;
  std::int64_t calls = 0;
  std::int64_t last_bit = 0;  // one unit in the last place apart
  std::int64_t further = 0;   // more than that

  bool Check(const Real& soft, long double hard) {
    ++calls;
    const long double s = Hardware(soft);
    if (Same(s, hard)) return true;
    if (std::nextafter(s, hard) == hard) {
      ++last_bit;
    } else {
      ++further;
    }
    return false;
  }
};

TEST_F(PathAgreement, SurveyDifferentialSetStoresTheSameDoublesAndShowsTheSameText) {
  constexpr int kSurveys = 200000;
  const char* const kFields[23] = {"Xs", "Ys",  "XP", "YP", "XA",  "YA", "dXA", "rA", "oA",  "dYA",  "phiA", "rP",
                                   "d",  "AzA", "XB", "YB", "dXB", "rB", "o",   "oB", "dYB", "phiB", "AzB"};
  testing::Surveyor surveyor(testing::kSurveySeed);
  Trig atan{"arctangent"}, sin{"sine"}, cos{"cosine"};
  int field_differences[23] = {};
  int surveys_differing = 0, unexplained = 0, display_differences = 0;
  const long double grads_to_radians = Hardware(kGradsToRadians);
  for (int i = 0; i < kSurveys; ++i) {
    const testing::SurveyInput s = surveyor.Next();
    const agreement::Typed typed{s.Xs, s.Ys, s.XA, s.YA, s.rA, s.XB, s.YB, s.rB, s.rP, s.d};
    const agreement::Outcome soft = agreement::SoftPath(typed);
    const agreement::Outcome hard = agreement::HardwarePath(typed);

    // The library calls of this survey on both paths, from the software run's stored values.
    SurveyValues v;
    std::memcpy(&v, soft.stored, sizeof v);
    bool trig_agrees = true;
    for (const auto& [dX, dY] : {std::pair{v.dXA, v.dYA}, std::pair{v.dXB, v.dYB}}) {
      if (dX == 0) continue;  // on the Y axis no quotient is formed
      trig_agrees &= atan.Check(Atan(static_cast<Real>(dY) / dX), atanl(static_cast<long double>(dY) / dX));
    }
    const Real t = (static_cast<Real>(v.o) + v.rP) * kGradsToRadians;
    const long double hard_t = (static_cast<long double>(v.o) + v.rP) * grads_to_radians;
    trig_agrees &= cos.Check(Cos(t), cosl(hard_t));
    trig_agrees &= sin.Check(Sin(t), sinl(hard_t));

    bool differs = false;
    for (int f = 0; f < 23; ++f) {
      if (!Same(soft.stored[f], hard.stored[f])) {
        ++field_differences[f];
        differs = true;
      }
    }
    surveys_differing += differs;
    if (differs && trig_agrees && ++unexplained <= 5) {
      ADD_FAILURE() << "survey " << i << ": a stored value differs with no library call differing";
    }
    if (soft.x_text != hard.x_text || soft.y_text != hard.y_text) {
      if (++display_differences <= 5) {
        ADD_FAILURE() << "survey " << i << ": software shows " << soft.x_text << ", " << soft.y_text << "; x87 "
                      << hard.x_text << ", " << hard.y_text;
      }
    }
  }

  std::cout << kSurveys << " surveys on both paths: " << surveys_differing << " with a stored double differing (";
  const char* separator = "";
  for (int f = 0; f < 23; ++f) {
    if (field_differences[f] != 0) {
      std::cout << separator << kFields[f] << " " << field_differences[f];
      separator = ", ";
    }
  }
  std::cout << "), " << unexplained << " not explained by a library call, " << display_differences
            << " display differences\n";
  for (const Trig* trig : {&atan, &cos, &sin}) {
    std::cout << "  " << trig->name << ": " << trig->calls << " calls, " << trig->last_bit
              << " one unit in the last place apart, " << trig->further << " further\n";
    EXPECT_EQ(trig->further, 0) << trig->name;
  }
  EXPECT_EQ(unexplained, 0);
  EXPECT_EQ(display_differences, 0);
}

}  // namespace
}  // namespace polar
