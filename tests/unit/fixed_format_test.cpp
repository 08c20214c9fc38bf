#include "dialog/fixed_format.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>

#include "rtl/fpenv.hpp"
#include "tests/unit/memory_devices.hpp"

namespace polar {
namespace {

using testing::StringSink;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr double kMinSubnormal = std::numeric_limits<double>::denorm_min();

std::string Fixed(double value, int width = 7, int decimals = 3) {
  StringSink sink;
  WriteFixed(sink, value, width, decimals);
  return sink.Text();
}

struct Case {
  double value;
  int width;
  int decimals;
  const char* text;
};

class FixedFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }

  static void Check(std::span<const Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "expected '" << c.text << "' (width " << c.width << ", decimals "
                                        << c.decimals << ")");
      EXPECT_EQ(Fixed(c.value, c.width, c.decimals), c.text);
    }
  }
};

TEST_F(FixedFormatTest, ZeroAndTinyValues) {
  const Case cases[] = {
      {0.0, 7, 3, "  0.000"},
      {0.00049, 7, 3, "  0.000"},
      {1e-300, 7, 3, "  0.000"},
      {kMinNormal, 7, 3, "  0.000"},
      {kMinSubnormal, 7, 3, "  0.000"},
      {kMinSubnormal, 0, 0, "0"},
      {0.0, 0, 0, "0"},
      {0.0, 0, 1, "0.0"},
      {kMinSubnormal, 0, 30, "0.000000000000000000000000000000"},
      // The last place of the string is 10^-17: the first value it shows.
      {1e-17, 0, 17, "0.00000000000000001"},
      {0.4e-17, 0, 17, "0.00000000000000000"},
  };
  Check(cases);
}

TEST_F(FixedFormatTest, PlainValues) {
  const Case cases[] = {
      {1.5, 7, 3, "  1.500"},
      {12.3456, 7, 3, " 12.346"},
      {1234.5, 7, 3, "1234.500"},
      {0.0005, 7, 3, "  0.001"},
      {5800123.4565, 7, 3, "5800123.457"},
      {1.5, 10, 1, "       1.5"},
      {1.5, 0, 0, "2"},
      {1e20, 7, 3, "100000000000000000000.000"},
      // Places the string does not reach are written as 0.
      {std::ldexp(1.0, 70), 7, 3, "1180591620717411300000.000"},
      // 2^47: the string ends exactly at the third decimal.
      {140737488355328.0, 7, 3, "140737488355328.000"},
      // Leading digits 12: 19 digits, the last at 10^-1 (the double is 123456789012345680).
      {123456789012345678.0, 7, 3, "123456789012345680.000"},
      // 2^119, the largest power of two written in fixed notation.
      {std::ldexp(1.0, 119), 0, 0, "664613997892457936000000000000000000"},
      // 0.1 is 0.1000000000000000055511...: 17 decimals, then zeros.
      {0.1, 0, 30, "0.100000000000000010000000000000"},
      {0.1, 0, 17, "0.10000000000000001"},
      {0.1, 0, 16, "0.1000000000000000"},
  };
  Check(cases);
}

TEST_F(FixedFormatTest, NegativeValuesAndNegativeZero) {
  const Case cases[] = {
      {-0.0, 7, 3, " -0.000"},           {-0.0, 0, 0, "-0"},
      {-0.0004, 7, 3, " -0.000"},        {-0.4, 0, 0, "-0"},
      {-kMinSubnormal, 7, 3, " -0.000"}, {-1.5, 7, 3, " -1.500"},
      {-12.3456, 7, 3, "-12.346"},       {-5800123.4565, 7, 3, "-5800123.457"},
  };
  Check(cases);
}

TEST_F(FixedFormatTest, HalfwayDecidedByTheFirstDroppedDigit) {
  const Case cases[] = {
      // Exact halves go away from zero.
      {0.0625, 7, 3, "  0.063"},
      {-1.0625, 7, 3, " -1.063"},
      {1234.0625, 7, 3, "1234.063"},
      {2.5, 0, 0, "3"},
      {-2.5, 4, 0, "  -3"},
      {0.125, 0, 2, "0.13"},
      {0.5, 0, 0, "1"},
      // Below the half by less than the string's last digit: up.
      {0.4995, 7, 3, "  0.500"},
      {2.4335, 7, 3, "  2.434"},
      {4180493.2585, 7, 3, "4180493.259"},
      // Below the half by more: down.
      {1.0005, 7, 3, "  1.000"},
      {12345.6785, 7, 3, "12345.678"},
      {0.49999999999999994, 0, 0, "0"},
      // The string ends at the third decimal: only its own rounding, ties to even, took place.
      {365257460429472.5625, 7, 3, "365257460429472.562"},
      {365257460429472.4375, 7, 3, "365257460429472.438"},
  };
  Check(cases);
}

TEST_F(FixedFormatTest, CarryThroughNines) {
  const Case cases[] = {
      {9.9996, 7, 3, " 10.000"},    {-9.9996, 7, 3, "-10.000"},
      {999.9995, 7, 3, "1000.000"}, {0.9995, 0, 3, "1.000"},
      {99.5, 0, 0, "100"},          {9.5, 0, 0, "10"},
      {0.96, 0, 1, "1.0"},          {99999.99999, 0, 4, "100000.0000"},
  };
  Check(cases);
}

TEST_F(FixedFormatTest, ExponentForm) {
  const double two_120 = std::ldexp(1.0, 120);
  const Case cases[] = {
      {two_120, 7, 3, " 1.3E+0036"},
      {-two_120, 7, 3, "-1.3E+0036"},
      {1e40, 7, 3, " 1.0E+0040"},
      {9.96e40, 7, 3, " 1.0E+0041"},  // the carry raises the exponent
      {-2e300, 7, 3, "-2.0E+0300"},
      {kMax, 7, 3, " 1.8E+0308"},
      {-kMax, 0, 0, "-1.8E+0308"},
      // Leading digits 10 to 15: rounded by the digit after the first n + 1.
      {1.26e38, 7, 3, " 1.2E+0038"},
      {1.2996e38, 7, 3, " 1.3E+0038"},
      // n = width - 8, from 2 to 18; decimals play no part.
      {two_120, 12, 0, " 1.329E+0036"},
      {two_120, 26, 9, " 1.32922799578491587E+0036"},
      {two_120, 30, 3, "     1.32922799578491587E+0036"},
      // 1.5 × 2^126 = 127605887595351923798...: its 19-digit string 1276058875953519238 shows 18.
      {std::ldexp(1.5, 126), 26, 3, " 1.27605887595351923E+0038"},
  };
  Check(cases);
  // The largest double below 2^120 stays in fixed notation.
  EXPECT_EQ(Fixed(std::nextafter(two_120, 0.0), 0, 0), "1329227995784915725000000000000000000");
}

TEST_F(FixedFormatTest, NonFiniteValuesRightAligned) {
  const Case cases[] = {
      {kInf, 7, 3, "   +Inf"}, {-kInf, 7, 3, "   -Inf"}, {kNan, 7, 3, "    Nan"},      {-kNan, 7, 3, "    Nan"},
      {kInf, 0, 3, "+Inf"},    {kNan, 2, 0, "Nan"},      {-kInf, 10, 0, "      -Inf"},
  };
  Check(cases);
}

TEST_F(FixedFormatTest, LargeWidthAndDecimalsAreNotBuffered) {
  const int big = 1'000'000;
  const std::string wide = Fixed(-1.5, big, 3);
  ASSERT_EQ(wide.size(), static_cast<std::size_t>(big));
  EXPECT_EQ(wide.find_first_not_of(' '), wide.size() - 6);
  EXPECT_EQ(wide.substr(wide.size() - 6), "-1.500");

  const std::string longer = Fixed(2.25, 7, big);
  ASSERT_EQ(longer.size(), static_cast<std::size_t>(big) + 2);
  EXPECT_EQ(longer.substr(0, 5), "2.250");
  EXPECT_EQ(longer.find_first_not_of('0', 4), std::string::npos);

  EXPECT_EQ(Fixed(kInf, big, 3).size(), static_cast<std::size_t>(big));
}

TEST_F(FixedFormatTest, RaisesNoFloatingPointFault) {
  const double signalling = std::numeric_limits<double>::signaling_NaN();
  const double values[] = {signalling, kNan, kInf, -kInf, kMax, -kMax, kMinSubnormal, -0.0, 1e300, 0.4995};
  for (const double value : values) {
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)Fixed(value);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0) << std::bit_cast<std::uint64_t>(value);
  }
}

}  // namespace
}  // namespace polar
