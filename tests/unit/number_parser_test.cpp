#include "dialog/number_parser.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "tests/support/exact_decimal.hpp"

namespace polar {
namespace {

using testing::Decimal;
using testing::JudgeRounding;
using testing::kDoubleInf;
using testing::Rounding;
using testing::RoundingVerdict;
using testing::U128;

constexpr Real kInf = std::numeric_limits<Real>::infinity();

// Every exception flag, x87 and SSE, the denormal-operand flag included, which the C interface
// neither reports nor clears.
constexpr unsigned kAllFlags = 0x3F;
constexpr unsigned kDenormalFlag = 0x02;
constexpr unsigned kOverflowFlag = 0x08;
constexpr unsigned kUnderflowFlag = 0x10;
constexpr unsigned kInexactFlag = 0x20;

void ClearAllFlags() {
  std::uint32_t mxcsr = 0;
  asm volatile("fnclex\n\tstmxcsr %0" : "=m"(mxcsr));
  mxcsr &= ~kAllFlags;
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

unsigned RaisedFlags() {
  std::uint16_t status = 0;
  std::uint32_t mxcsr = 0;
  asm volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(status), "=m"(mxcsr));
  return (status | mxcsr) & kAllFlags;
}

std::string Repeated(char c, std::size_t count) {
  return std::string(count, c);
}

class NumberParserTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
  void TearDown() override { std::feclearexcept(FE_ALL_EXCEPT); }
};

// ---------------------------------------------------------------------------------------------
// Accepted tokens with their exact values.

struct Accepted {
  std::string token;
  Real extended;  // the value ParseNumber must yield
  double stored;  // the double the store must give
};

TEST_F(NumberParserTest, AcceptsTheSyntaxWithExactValues) {
  const std::string zeros69 = Repeated('0', 69);
  const std::vector<Accepted> cases = {
      {"12.5", 12.5L, 12.5},
      {"-3e2", -300.0L, -300.0},
      {"+7", 7.0L, 7.0},
      {"007", 7.0L, 7.0},
      {"5.", 5.0L, 5.0},
      {".5", 0.5L, 0.5},
      {"-.5", -0.5L, -0.5},
      {"1E+3", 1000.0L, 1000.0},
      {"1e3", 1000.0L, 1000.0},
      {"1e-3", 0x1.0624dd2f1a9fbe76p-10L, 0x1.0624dd2f1a9fcp-10},
      {"0.1", 0x1.999999999999999ap-4L, 0x1.999999999999ap-4},
      {"+e5", 0.0L, 0.0},
      {"-e-5", -0.0L, -0.0},
      {"1.000e000", 1.0L, 1.0},
      {"0.0025e+3", 2.5L, 2.5},
      {"25E-1", 2.5L, 2.5},
      // 19 digits are exact; the double rounds them once.
      {"9999999999999999999", 0x1.158e460913cffffep+63L, 0x1.158e460913dp+63},
      {"18446744073709551615e-0", 0x1.fffffffffffffff4p+63L, 0x1.0p64},  // its last digit dropped
      {"9007199254740993", 0x1.00000000000008p+53L, 0x1.0p53},           // a tie, to even
      {"9007199254740995", 0x1.00000000000018p+53L, 0x1.0000000000002p53},
      // Digits beyond the 19th: the integer ones move the scale, the rest are dropped.
      {"12345678901234567890123", 0x1.4ea15b273b38a122p+73L, 0x1.4ea15b273b38ap+73},
      {"3." + Repeated('3', 100), 0x1.aaaaaaaaaaaaaaa8p+1L, 0x1.aaaaaaaaaaaabp+1},
      // Trailing zeros, in either part, cost no digit of the mantissa.
      {"1" + zeros69 + "e-69", 1.0L, 1.0},
      {"25" + Repeated('0', 200) + "e-201", 2.5L, 2.5},
      {"1." + Repeated('0', 200) + "1", 1.0L, 1.0},
      {"0." + Repeated('0', 5000) + "1e5000", 0x1.999999999999999ap-4L, 0x1.999999999999ap-4},
      {Repeated('0', 300) + "15", 15.0L, 15.0},
      {"1e308", 0x1.1ccf385ebc89ff1ep+1023L, 0x1.1ccf385ebc8a0p+1023},
      {"1e-400", 0x1.2bfcfc0f923df5f4p-1329L, 0.0},
      {"-1e-400", -0x1.2bfcfc0f923df5f4p-1329L, -0.0},
      {"1e-4940", 0x1.98c9e39880000000p-16411L, 0.0},  // subnormal in extended
      {"1234567890123456789e-4965", 0x1.a76p-16434L, 0.0},
      {"2e-4951", 0x1p-16445L, 0.0},  // above half the smallest subnormal: rounds up to it
      {"1.8e-4951", 0.0L, 0.0},       // below half of it
      {"-1.8e-4951", -0.0L, -0.0},
      {"1e-4952", 0.0L, 0.0},
      {"-1e-4952", -0.0L, -0.0},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.token.size() > 40 ? c.token.substr(0, 40) + "..." : c.token);
    const NumberResult result = ParseNumber(c.token);
    ASSERT_TRUE(result.valid);
    EXPECT_EQ(result.error, NumberError::kNone);
    EXPECT_EQ(result.value, c.extended);
    EXPECT_EQ(std::signbit(result.value), std::signbit(c.extended));
    const double stored = Store(result.value);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(std::signbit(stored), std::signbit(c.stored));
  }
}

TEST_F(NumberParserTest, ZeroMantissaIsAZeroOfItsSignWhateverTheExponent) {
  for (const char* token : {".", "0", "e5", "+0.000", "0e99999999999999999999999999", "0e-99999999999999999999", "-.",
                            "-0", "-0e99999999999999999999999999", "-.0e-7", "-00000.00000"}) {
    SCOPED_TRACE(token);
    ClearAllFlags();
    const NumberResult result = ParseNumber(token);
    ASSERT_TRUE(result.valid);
    EXPECT_EQ(result.value, 0.0L);
    EXPECT_EQ(std::signbit(result.value), token[0] == '-');
    EXPECT_EQ(RaisedFlags(), 0U);
  }
}

TEST_F(NumberParserTest, LongTokensAreReadWhole) {
  // The 64-byte mark means nothing: every byte counts.
  NumberResult result = ParseNumber("907418529630741852963074185296307418529630741852963074185296307e5");
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(Store(result.value), 0x1.aed29cddd50a8p+225);

  result = ParseNumber("1" + Repeated('0', 69));
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(Store(result.value), 0x1.28bc8abe49f64p+229);  // 1e69

  // A million bytes, in each part of the token.
  const std::size_t kMillion = 1000000;
  result = ParseNumber("1" + Repeated('0', kMillion) + "e-1000000");
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(result.value, 1.0L);
  result = ParseNumber("-" + Repeated('0', kMillion) + "2.5");
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(result.value, -2.5L);
  result = ParseNumber("." + Repeated('0', kMillion - 1) + "4e1000000");
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(result.value, 4.0L);
  result = ParseNumber("2.5" + Repeated('0', kMillion) + "e1");
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(result.value, 25.0L);
  result = ParseNumber("3." + Repeated('3', kMillion));
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(result.value, 0x1.aaaaaaaaaaaaaaa8p+1L);
  result = ParseNumber(Repeated('0', kMillion) + "x");
  EXPECT_FALSE(result.valid);
  EXPECT_EQ(result.position, kMillion);
}

TEST_F(NumberParserTest, ScannerStateStaysSmall) {
  // The token is never kept: the scanner is a handful of counters whatever it has been fed.
  EXPECT_LE(sizeof(NumberScanner), 64U);
}

// ---------------------------------------------------------------------------------------------
// Range: overflow for the store to report, subnormals and zeros without a fault.

TEST_F(NumberParserTest, ValuesOutsideTheDoubleRange) {
  ClearAllFlags();
  NumberResult result = ParseNumber("4.9e-324");
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(Store(result.value), 0x1.0p-1074);  // the smallest subnormal double
  result = ParseNumber("-2.2250738585072011e-308");
  EXPECT_EQ(Store(result.value), -0x0.fffffffffffffp-1022);  // the largest subnormal

  EXPECT_EQ(Store(ParseNumber("1.7976931348623158e308").value), DBL_MAX);  // just below the halfway point
  for (const char* token : {"1e309", "-1e309", "1.7976931348623159e308", "1e4932"}) {
    SCOPED_TRACE(token);
    result = ParseNumber(token);
    ASSERT_TRUE(result.valid);
    EXPECT_TRUE(std::isfinite(result.value));
    EXPECT_THROW(Store(result.value), EOverflow);
  }
}

TEST_F(NumberParserTest, ExtendedOverflowLeavesTheFlagAndAnInfinity) {
  struct Case {
    const char* token;
    bool overflows;
  };
  const Case cases[] = {
      {"1.18e4932", false},
      {"1.19e4932", true},
      {"1e5000", true},
      {"-1e5000", true},
      {"0.00002e4937", true},
      {"1e99999999999999999999999999", true},
      {"123456789012345678901234e4910", true},
      {"1e-99999999999999999999999999", false},
      {"9999999999999999999e-4950", false},
      {"1e-5000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    ClearAllFlags();
    const NumberResult result = ParseNumber(c.token);
    ASSERT_TRUE(result.valid);
    const unsigned flags = RaisedFlags();
    EXPECT_EQ(std::isinf(result.value), c.overflows);
    EXPECT_EQ((flags & kOverflowFlag) != 0, c.overflows);
    EXPECT_EQ(std::signbit(result.value), c.token[0] == '-');
    // Nothing but overflow, underflow and inexact, and never a denormal operand on the way.
    EXPECT_EQ(flags & ~(kOverflowFlag | kUnderflowFlag | kInexactFlag), 0U);
    if (c.overflows) {
      EXPECT_THROW(Store(result.value), EOverflow);
    }
  }
}

TEST_F(NumberParserTest, InRangeExtremesNeverPassThroughInfinityOrZero) {
  // Near the ends of the extended range, where a careless order of the steps would overflow or
  // flush to zero; the deep ones go through several rounded steps, so allow one unit either way.
  struct Case {
    const char* token;
    Real expected;
  };
  const Case cases[] = {
      {"9999999999999999999e-4950", 0x1.7cb6cdd979c16f60p-16381L},
      {"1.18e4932", 0x1.fbcfe314d00cea4ap+16383L},
      {"1e-4940", 0x1.98c9e39880000000p-16411L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    ClearAllFlags();
    const Real value = ParseNumber(c.token).value;
    EXPECT_EQ(RaisedFlags() & ~(kUnderflowFlag | kInexactFlag), 0U);
    EXPECT_GE(value, std::nextafter(c.expected, 0.0L));
    EXPECT_LE(value, std::nextafter(c.expected, kInf));
  }
  // A scale of 4928 multiplies by that table entry alone.
  EXPECT_EQ(ParseNumber("0.000000000000000000000000000000000001e4964").value, 0x1.608ac4df6a146bcep+16370L);
}

TEST_F(NumberParserTest, FinishRaisesNoOtherFlag) {
  const std::string tokens[] = {"12.5",
                                "-7",
                                "18446744073709551615",
                                "9999999999999999999",
                                "1e-4940",
                                "-1e-4955",
                                "4.9e-324",
                                "1e400",
                                "123456789012345678901234567890e-4970",
                                "1234567890123456789e-4965",
                                "1" + Repeated('7', 300),
                                "3e4960",
                                "2e-4960"};
  for (const std::string& token : tokens) {
    SCOPED_TRACE(token);
    ClearAllFlags();
    const NumberResult result = ParseNumber(token);
    ASSERT_TRUE(result.valid);
    EXPECT_EQ(RaisedFlags() & ~(kOverflowFlag | kUnderflowFlag | kInexactFlag), 0U);
    EXPECT_EQ(RaisedFlags() & kDenormalFlag, 0U);
  }
}

// ---------------------------------------------------------------------------------------------
// Rejected tokens: the reason and where it was found.

struct Rejected {
  std::string token;
  NumberError error;
  std::size_t position;
};

TEST_F(NumberParserTest, RejectsWithReasonAndPosition) {
  const std::vector<Rejected> cases = {
      {"1,5", NumberError::kUnexpectedByte, 1},
      {"1.000,5", NumberError::kUnexpectedByte, 5},
      {"+", NumberError::kNoDigitAfterSign, 1},
      {"-", NumberError::kNoDigitAfterSign, 1},
      {"E", NumberError::kNoExponentDigits, 1},
      {"1e", NumberError::kNoExponentDigits, 2},
      {"1e+", NumberError::kNoExponentDigits, 3},
      {"-.e-", NumberError::kNoExponentDigits, 4},
      {"1.2.3", NumberError::kUnexpectedByte, 3},
      {"--5", NumberError::kUnexpectedByte, 1},
      {"+-5", NumberError::kUnexpectedByte, 1},
      {"1e2.5", NumberError::kUnexpectedByte, 3},
      {"1e+-5", NumberError::kUnexpectedByte, 3},
      {"1e5e5", NumberError::kUnexpectedByte, 3},
      {"1ee5", NumberError::kUnexpectedByte, 2},
      {"5-", NumberError::kUnexpectedByte, 1},
      {"0x1F", NumberError::kUnexpectedByte, 1},
      {"$1F", NumberError::kUnexpectedByte, 0},
      {"INF", NumberError::kUnexpectedByte, 0},
      {"NAN", NumberError::kUnexpectedByte, 0},
      {"12abc", NumberError::kUnexpectedByte, 2},
      {"1x2y", NumberError::kUnexpectedByte, 1},  // the first fault counts
      {"7\x80", NumberError::kUnexpectedByte, 1},
      {"\xff", NumberError::kUnexpectedByte, 0},
      {"\xb9", NumberError::kUnexpectedByte, 0},  // superscript one in Latin-1: still no digit
      {" 1", NumberError::kUnexpectedByte, 0},
      {"", NumberError::kEmpty, 0},
      {Repeated('1', 63) + "e", NumberError::kNoExponentDigits, 64},
      {Repeated('1', 70) + ",", NumberError::kUnexpectedByte, 70},
  };
  for (const Rejected& c : cases) {
    SCOPED_TRACE(c.token);
    const NumberResult result = ParseNumber(c.token);
    EXPECT_FALSE(result.valid);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.position, c.position);
  }
}

// ---------------------------------------------------------------------------------------------
// Differential test against an exact reference.

std::string DecimalString(U128 v) {
  std::string s;
  do {
    s.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  std::reverse(s.begin(), s.end());
  return s;
}

struct Sample {
  std::string token;
  bool negative = false;
  Decimal exact;
};

// A random token and its exact value: 1 to 25 digits with leading and trailing zeros, the point
// anywhere or nowhere, magnitudes across and beyond the double range; and one token in ten an
// integer at, or one off, a midpoint between two doubles above 2^53.
Sample RandomSample(std::mt19937_64& rng) {
  auto below = [&rng](std::uint64_t n) { return static_cast<int>(rng() % n); };
  Sample s;
  const int sign = below(3);
  s.negative = sign == 2;
  if (sign > 0) s.token.push_back(sign == 1 ? '+' : '-');

  std::string digits;
  int exponent = 0;
  if (below(10) == 0) {
    const U128 significand = (std::uint64_t{1} << 52) | (rng() & ((std::uint64_t{1} << 52) - 1));
    const U128 midpoint = (2 * significand + 1) << below(31);
    s.exact.digits = midpoint + static_cast<U128>(below(3)) - 1;
    digits = DecimalString(s.exact.digits);
    const int shift = below(4);  // the point moved left, the exponent makes up for it
    digits.insert(digits.size() - static_cast<std::size_t>(shift), ".");
    s.token += digits + "e" + std::to_string(shift);
    return s;
  }

  const int significant = 1 + below(25);
  digits.push_back(static_cast<char>('1' + below(9)));
  for (int i = 1; i < significant; ++i) digits.push_back(static_cast<char>('0' + below(10)));
  if (below(5) == 0) {
    for (int i = significant - below(static_cast<std::uint64_t>(significant)); i < significant; ++i) {
      digits[static_cast<std::size_t>(i)] = '0';
    }
  }
  const int leading = below(4) == 0 ? below(4) : 0;
  digits.insert(0, static_cast<std::size_t>(leading), '0');
  const int length = static_cast<int>(digits.size());
  const bool has_point = below(10) >= 3;
  const int integer_digits = has_point ? below(static_cast<std::uint64_t>(length) + 1) : length;

  int magnitude = 0;  // the decimal exponent of the leading significant digit
  switch (below(8)) {
    case 0: magnitude = -345 + below(40); break;  // subnormals and below
    case 1: magnitude = 300 + below(12); break;   // about DBL_MAX
    case 2: magnitude = -25 + below(50); break;   // everyday values
    default: magnitude = -345 + below(665); break;
  }
  exponent = magnitude - (significant - 1) + (length - integer_digits) - leading;
  for (const char c : digits) s.exact.digits = s.exact.digits * 10 + static_cast<U128>(c - '0');
  s.exact.exponent = exponent - (length - integer_digits);

  s.token += digits.substr(0, static_cast<std::size_t>(integer_digits));
  if (has_point) s.token += "." + digits.substr(static_cast<std::size_t>(integer_digits));
  if (exponent != 0 || below(2) == 0) {
    s.token.push_back(below(2) == 0 ? 'e' : 'E');
    if (exponent < 0) {
      s.token.push_back('-');
    } else if (below(2) == 0) {
      s.token.push_back('+');
    }
    if (below(8) == 0) s.token += "00";
    s.token += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  return s;
}

TEST_F(NumberParserTest, RoundsToTheNearestDoubleAgainstAnExactReference) {
  constexpr int kSamples = 1000000;
  std::mt19937_64 rng(20240611);
  int nearest = 0;
  int double_rounding = 0;
  int dropped_digits = 0;
  int overflows = 0;
  int failures = 0;
  for (int i = 0; i < kSamples && failures < 20; ++i) {
    const Sample sample = RandomSample(rng);
    std::feclearexcept(FE_ALL_EXCEPT);
    const NumberResult result = ParseNumber(sample.token);
    if (!result.valid) {
      ADD_FAILURE() << sample.token << " rejected";
      ++failures;
      continue;
    }
    double stored = 0;
    bool overflow = false;
    try {
      stored = Store(result.value);
    } catch (const EOverflow&) {
      overflow = true;
    }
    const double got = overflow ? kDoubleInf : std::fabs(stored);
    if (!overflow && std::signbit(stored) != sample.negative) {
      ADD_FAILURE() << sample.token << " has the wrong sign";
      ++failures;
      continue;
    }
    overflows += overflow ? 1 : 0;

    const RoundingVerdict verdict = JudgeRounding(sample.exact, got);
    if (verdict.rounding == Rounding::kNearest) {
      ++nearest;
      continue;
    }
    if (verdict.rounding == Rounding::kWrong) {
      ADD_FAILURE() << sample.token << ": got " << std::hexfloat << got << ", the nearest double is "
                    << verdict.nearest;
      ++failures;
      continue;
    }
    ++(verdict.rounding == Rounding::kDroppedDigits ? dropped_digits : double_rounding);
  }
  std::cout << kSamples << " samples: " << nearest << " nearest, " << double_rounding
            << " neighbours by double rounding, " << dropped_digits << " by dropped digits, " << overflows
            << " overflows\n";
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace polar
