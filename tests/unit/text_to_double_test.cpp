#include "numtext/text_to_double.hpp"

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
using testing::LongDecimal;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Exception flags as the x87 status word numbers them; inexact is the one a conversion may raise.
constexpr unsigned kDenormalFlag = 0x02;
constexpr unsigned kInexactFlag = 0x20;

#if defined(__x86_64__) || defined(__i386__)
// Every flag, x87 and SSE, the denormal-operand flag included, which the C interface neither
// reports nor clears.
constexpr unsigned kAllFlags = 0x3F;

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
#elif !defined(FE_INVALID)
// WebAssembly has no flags: nothing is ever raised.
void ClearAllFlags() {}

unsigned RaisedFlags() {
  return 0;
}
#else
// Elsewhere the C interface, which has no denormal-operand flag, on the same bits.
void ClearAllFlags() {
  std::feclearexcept(FE_ALL_EXCEPT);
}

unsigned RaisedFlags() {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  return ((raised & FE_INVALID) != 0 ? 0x01U : 0U) | ((raised & FE_DIVBYZERO) != 0 ? 0x04U : 0U) |
         ((raised & FE_OVERFLOW) != 0 ? 0x08U : 0U) | ((raised & FE_UNDERFLOW) != 0 ? 0x10U : 0U) |
         ((raised & FE_INEXACT) != 0 ? kInexactFlag : 0U);
}
#endif

std::string Repeated(char c, std::size_t count) {
  return std::string(count, c);
}

class NumberParserTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
  void TearDown() override { std::feclearexcept(FE_ALL_EXCEPT); }
};

// The exact decimal digits of odd * 2^g, from the first nonzero one, and the power of ten the
// last one stands at: a double, or a halfway point between two, written out in full.
struct DecimalText {
  std::string digits;
  int exponent = 0;
};

DecimalText DyadicDecimal(std::uint64_t odd, int g) {
  // Base 10^9, least significant first: odd * 5^-g for g < 0 (times 10^g), odd * 2^g otherwise.
  constexpr std::uint32_t kBase = 1000000000;
  std::vector<std::uint32_t> limbs = {static_cast<std::uint32_t>(odd % kBase),
                                      static_cast<std::uint32_t>(odd / kBase % kBase),
                                      static_cast<std::uint32_t>(odd / kBase / kBase)};
  auto multiply = [&limbs](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t % kBase);
      carry = t / kBase;
    }
    for (; carry != 0; carry /= kBase) limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
  };
  for (int k = g < 0 ? -g : g; k > 0; k -= 13) {
    const int step = std::min(k, 13);  // 5^13 and 2^13 stay below 2^31
    std::uint32_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= g < 0 ? 5 : 2;
    multiply(factor);
  }
  while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
  DecimalText text{std::to_string(limbs.back()), g < 0 ? g : 0};
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    text.digits += std::string(9 - part.size(), '0') + part;
  }
  return text;
}

std::string Token(const DecimalText& text) {
  return text.digits + "e" + std::to_string(text.exponent);
}

// The same value with "0...01" after its last digit: just above it, by less than any double's
// unit of the last place.
std::string JustAbove(const DecimalText& text) {
  return text.digits + "00000000000000000000001e" + std::to_string(text.exponent - 23);
}

// Its last digit dropped: just below it (the last digit of odd * 5^k, or of odd * 2^k with odd
// not a multiple of 5, is never 0).
std::string JustBelow(const DecimalText& text) {
  return text.digits.substr(0, text.digits.size() - 1) + "e" + std::to_string(text.exponent + 1);
}

// The halfway points at the ends of the range: above the largest double, (2^54 - 1) * 2^970,
// which rounds to 2^1024 (even) and so overflows; and 2^-1075, half the smallest subnormal.
const DecimalText kOverflowPoint = DyadicDecimal((std::uint64_t{1} << 54) - 1, 970);
const DecimalText kHalfSmallest = DyadicDecimal(1, -1075);

// ---------------------------------------------------------------------------------------------
// Accepted tokens with their values.

struct Accepted {
  std::string token;
  double value;  // the nearest double, which ParseNumber yields (widened) and the store keeps
};

TEST_F(NumberParserTest, AcceptsTheSyntaxWithTheNearestDouble) {
  const std::string zeros69 = Repeated('0', 69);
  const std::vector<Accepted> cases = {
      {"12.5", 12.5},
      {"-3e2", -300.0},
      {"+7", 7.0},
      {"007", 7.0},
      {"5.", 5.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1E+3", 1000.0},
      {"1e3", 1000.0},
      {"1e-3", 0x1.0624dd2f1a9fcp-10},
      {"0.1", 0x1.999999999999ap-4},
      {"+e5", 0.0},
      {"-e-5", -0.0},
      {"1.000e000", 1.0},
      {"0.0025e+3", 2.5},
      {"25E-1", 2.5},
      {"9999999999999999999", 0x1.158e460913dp+63},
      {"18446744073709551615e-0", 0x1.0p64},
      {"9007199254740993", 0x1.0p53},  // a tie, to even
      {"9007199254740995", 0x1.0000000000002p53},
      // Just past the tie: the digits after the 19th decide.
      {"9007199254740993.0001", 0x1.0000000000001p53},
      {"9007199254740993" + Repeated('0', 800) + "1e-801", 0x1.0000000000001p53},
      // Neighbours that differ only in the 20th significant digit, either side of the midpoint
      // 1 + 2^-53 = 1.000000000000000111022...: the first 19 digits put both below it, and the
      // 20th decides.
      {"1.0000000000000001110", 1.0},
      {"1.0000000000000001111", 0x1.0000000000001p0},
      // Close to the midpoint of 0x1.2566bc3a3657fp+3 and the next double up, 0x1.2566bc3a3658p+3,
      // but below it: a 64-bit intermediate rounds it onto the midpoint and then up.
      {"9.1687909256895610", 0x1.2566bc3a3657fp+3},
      {"12345678901234567890123", 0x1.4ea15b273b38ap+73},
      // 1e23 is exactly the midpoint of 0x1.52d02c7e14af6p+76 = 99999999999999991611392 and the
      // next double up, 100000000000000008388608: a tie, to even, which one 64 x 128-bit product
      // cannot tell from its neighbours; a hair either side of it decides, as do both doubles.
      {"1e23", 0x1.52d02c7e14af6p+76},
      {"100000000000000000000000.000000000001", 0x1.52d02c7e14af7p+76},
      {"99999999999999999999999.999999999999", 0x1.52d02c7e14af6p+76},
      {"9.9999999999999991611392e22", 0x1.52d02c7e14af6p+76},
      {"100000000000000008388608", 0x1.52d02c7e14af7p+76},
      {"3." + Repeated('3', 100), 0x1.aaaaaaaaaaaabp+1},
      // Trailing zeros, in either part, change nothing.
      {"1" + zeros69 + "e-69", 1.0},
      {"25" + Repeated('0', 200) + "e-201", 2.5},
      {"1." + Repeated('0', 200) + "1", 1.0},
      {"0." + Repeated('0', 5000) + "1e5000", 0x1.999999999999ap-4},
      {Repeated('0', 300) + "15", 15.0},
      {"1e308", 0x1.1ccf385ebc8a0p+1023},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.token.size() > 40 ? c.token.substr(0, 40) + "..." : c.token);
    const NumberResult result = ParseNumber(c.token);
    ASSERT_TRUE(result.valid);
    EXPECT_EQ(result.error, NumberError::kNone);
    const auto value = static_cast<double>(result.value);
    EXPECT_EQ(result.value, static_cast<Real>(value));  // a double, exactly
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    const double stored = Store(result.value);
    EXPECT_EQ(stored, c.value);
    EXPECT_EQ(std::signbit(stored), std::signbit(c.value));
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
  EXPECT_EQ(Store(result.value), 1.0);
  result = ParseNumber("-" + Repeated('0', kMillion) + "2.5");
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(Store(result.value), -2.5);
  result = ParseNumber("." + Repeated('0', kMillion - 1) + "4e1000000");
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(Store(result.value), 4.0);
  result = ParseNumber("2.5" + Repeated('0', kMillion) + "e1");
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(Store(result.value), 25.0);
  result = ParseNumber("3." + Repeated('3', kMillion));
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(Store(result.value), 0x1.aaaaaaaaaaaabp+1);
  // The tie at 2^53 + 1, lifted by a last digit a million places down.
  result = ParseNumber("9007199254740993." + Repeated('0', kMillion) + "1");
  ASSERT_TRUE(result.valid);
  EXPECT_EQ(Store(result.value), 0x1.0000000000001p53);
  result = ParseNumber(Repeated('0', kMillion) + "x");
  EXPECT_FALSE(result.valid);
  EXPECT_EQ(result.position, kMillion);
}

TEST_F(NumberParserTest, ScannerStateStaysBounded) {
  // The token is never kept: the leading digits that can decide the rounding and a handful of
  // counters, whatever the scanner has been fed.
  EXPECT_LE(sizeof(NumberScanner), NumberScanner::kMaxDigits + 64);
}

// ---------------------------------------------------------------------------------------------
// Range: an infinity for the store to refuse, subnormals and zeros without a fault.

struct InRange {
  std::string token;
  double value;        // the nearest double; an infinity where it lies beyond the largest double
  unsigned may_raise;  // the flags the conversion may leave: inexact for an inexact one, else none
};

TEST_F(NumberParserTest, RangeEndsGiveTheirDoubleZeroOrInfinityAndNoOtherFlag) {
  const std::string rounds_beyond = Token(kOverflowPoint);  // a tie, to 2^1024 (even): beyond
  const std::string long_sevens = "1" + Repeated('7', 300);
  const std::vector<InRange> cases = {
      // A zero mantissa is a zero of its sign, whatever the exponent.
      {".", 0.0, 0},
      {"0", 0.0, 0},
      {"e5", 0.0, 0},
      {"+0.000", 0.0, 0},
      {"0e99999999999999999999999999", 0.0, 0},
      {"0e-99999999999999999999", 0.0, 0},
      {"0e99999999999", 0.0, 0},
      {"-.", -0.0, 0},
      {"-0", -0.0, 0},
      {"-0e99999999999999999999999999", -0.0, 0},
      {"-.0e-7", -0.0, 0},
      {"-00000.00000", -0.0, 0},
      // Exact values raise nothing.
      {"-7", -7.0, 0},
      {"1e22", 1e22, 0},
      {"1234.5e3", 1234500.0, 0},
      {Token(DyadicDecimal(1, -1074)), 0x1.0p-1074, 0},
      // The subnormals.
      {"4.9e-324", 0x1.0p-1074, kInexactFlag},
      {"-2.2250738585072011e-308", -0x0.fffffffffffffp-1022, kInexactFlag},
      {"2.2250738585072014e-308", 0x1.0p-1022, kInexactFlag},
      {Token(DyadicDecimal(3, -1075)), 0x1.0p-1073, kInexactFlag},                             // a tie, to even
      {Token(DyadicDecimal((std::uint64_t{1} << 53) - 1, -1075)), 0x1.0p-1022, kInexactFlag},  // a tie, to even
      // Around half the smallest subnormal: a tie rounds to 0 (even), anything above it up.
      {Token(kHalfSmallest), 0.0, kInexactFlag},
      {"-" + Token(kHalfSmallest), -0.0, kInexactFlag},
      {JustAbove(kHalfSmallest), 0x1.0p-1074, kInexactFlag},
      {JustBelow(kHalfSmallest), 0.0, kInexactFlag},
      {"2.4703282292062328e-324", 0x1.0p-1074, kInexactFlag},
      {"2.4703282292062327e-324", 0.0, kInexactFlag},
      {"1e-400", 0.0, kInexactFlag},
      {"-1e-400", -0.0, kInexactFlag},
      {"1e-4940", 0.0, kInexactFlag},
      {"-1e-4955", -0.0, kInexactFlag},
      {"2e-4960", 0.0, kInexactFlag},
      {"1.8e-4951", 0.0, kInexactFlag},
      {"9999999999999999999e-4950", 0.0, kInexactFlag},
      {"1234567890123456789e-4965", 0.0, kInexactFlag},
      {"123456789012345678901234567890e-4970", 0.0, kInexactFlag},
      {"1e-5000", 0.0, kInexactFlag},
      {"1e-99999999999", 0.0, kInexactFlag},
      {"-1e-99999999999", -0.0, kInexactFlag},
      {"1e-99999999999999999999999999", 0.0, kInexactFlag},
      // Large values in range.
      {"18446744073709551615", 0x1.0p64, kInexactFlag},
      {"9999999999999999999", 0x1.158e460913dp+63, kInexactFlag},
      {long_sevens, 0x1.53ca79555bde0p+997, kInexactFlag},
      // Around the largest double and the halfway point above it.
      {"1.7976931348623157e308", DBL_MAX, kInexactFlag},
      {"1.7976931348623158e308", DBL_MAX, kInexactFlag},
      {"-1.7976931348623158e308", -DBL_MAX, kInexactFlag},
      {JustBelow(kOverflowPoint), DBL_MAX, kInexactFlag},
      {kOverflowPoint.digits.substr(0, 308) + "1." + Repeated('9', 700), DBL_MAX, kInexactFlag},
      {rounds_beyond, kInf, kInexactFlag},
      {"-" + rounds_beyond, -kInf, kInexactFlag},
      {JustAbove(kOverflowPoint), kInf, kInexactFlag},
      {"1.7976931348623159e308", kInf, kInexactFlag},
      {"1e309", kInf, kInexactFlag},
      {"-1e309", -kInf, kInexactFlag},
      {"1e400", kInf, kInexactFlag},
      {"1e4932", kInf, kInexactFlag},
      {"1.18e4932", kInf, kInexactFlag},
      {"1e5000", kInf, kInexactFlag},
      {"-1e5000", -kInf, kInexactFlag},
      {"0.00002e4937", kInf, kInexactFlag},
      {"3e4960", kInf, kInexactFlag},
      {"123456789012345678901234e4910", kInf, kInexactFlag},
      {"1e99999999999", kInf, kInexactFlag},
      {"1e99999999999999999999999999", kInf, kInexactFlag},
  };
  for (const InRange& c : cases) {
    SCOPED_TRACE(c.token.size() > 40 ? c.token.substr(0, 40) + "..." : c.token);
    ClearAllFlags();
    const NumberResult result = ParseNumber(c.token);
    const unsigned raised = RaisedFlags();
    ASSERT_TRUE(result.valid);
    const auto value = static_cast<double>(result.value);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    // Widening a subnormal double to the extended format is a denormal operand, as the run allows;
    // nothing else may raise it. The software type's construction from a double does arithmetic of
    // its own in doubles, which may leave the inexact flag, a flag the run never looks at.
    const bool subnormal = std::fpclassify(c.value) == FP_SUBNORMAL;
    const unsigned widening = (subnormal ? kDenormalFlag : 0U) | (kSoftExtended ? kInexactFlag : 0U);
    EXPECT_EQ(raised & ~(c.may_raise | widening), 0U);
    if (std::isinf(c.value)) {
      EXPECT_THROW(Store(result.value), EOverflow);
    } else {
      EXPECT_EQ(Store(result.value), c.value);
    }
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

std::string DecimalString(UInt128 v) {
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
    const UInt128 significand = (std::uint64_t{1} << 52) | (rng() & ((std::uint64_t{1} << 52) - 1));
    const UInt128 midpoint = (2 * significand + 1) << below(31);
    s.exact.digits = midpoint + static_cast<UInt128>(below(3)) - 1;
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
  for (const char c : digits) s.exact.digits = s.exact.digits * 10 + static_cast<UInt128>(c - '0');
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

// The layout of a token for significant digits standing at 10^exponent (of the last): a sign
// or none, a few leading zeros now and then, the point anywhere or nowhere, the exponent made up.
std::string Layout(std::mt19937_64& rng, std::string digits, std::int64_t exponent) {
  auto below = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  std::string token;
  const std::uint64_t sign = below(3);
  if (sign > 0) token.push_back(sign == 1 ? '+' : '-');
  if (below(4) == 0) digits.insert(0, below(4), '0');
  std::size_t integer_digits = digits.size();
  if (below(10) >= 3) {
    integer_digits = below(digits.size() + 1);
    exponent += static_cast<std::int64_t>(digits.size() - integer_digits);
    digits.insert(integer_digits, ".");
  }
  token += digits;
  if (exponent != 0 || below(2) == 0) token += (below(2) == 0 ? "e" : "E") + std::to_string(exponent);
  return token;
}

// 26 to 800 random significant digits, now and then a long run of 0s or 9s inside, placed across
// and beyond the double range.
std::string LongToken(std::mt19937_64& rng) {
  auto below = [&rng](std::uint64_t n) { return static_cast<int>(rng() % n); };
  const int count = 26 + below(775);
  std::string digits(1, static_cast<char>('1' + below(9)));
  for (int i = 1; i < count; ++i) digits.push_back(static_cast<char>('0' + below(10)));
  if (below(3) == 0) {
    const int from = 1 + below(static_cast<std::uint64_t>(count) - 1);
    const int run = below(static_cast<std::uint64_t>(count - from) + 1);
    std::fill(digits.begin() + from, digits.begin() + from + run, below(2) == 0 ? '0' : '9');
  }
  const int lead = below(4) == 0 ? -345 + below(40) : below(4) == 0 ? 300 + below(12) : -345 + below(665);
  return Layout(rng, digits, lead - (count - 1));
}

// A halfway point between two doubles (any exponent, subnormals and the largest double included)
// written out in full, or just above or below it: cut after a few digits, its last digit dropped,
// or followed by zeros and a 1.
std::string HalfwayToken(std::mt19937_64& rng) {
  auto below = [&rng](std::uint64_t n) { return static_cast<int>(rng() % n); };
  const int field = below(8) == 0 ? below(2) : below(8) == 0 ? 2046 - below(3) : below(2047);
  std::uint64_t m = rng() & ((std::uint64_t{1} << 52) - 1);
  if (below(8) == 0) m = below(2) == 0 ? 0 : (std::uint64_t{1} << 52) - 1 - static_cast<std::uint64_t>(below(2));
  if (field > 0) m |= std::uint64_t{1} << 52;
  // The midpoint of m * 2^e and (m + 1) * 2^e.
  const int e = (field == 0 ? 1 : field) - 1075;
  DecimalText text = DyadicDecimal(2 * m + 1, e - 1);
  switch (below(4)) {
    case 0: break;  // on the point
    case 1: {
      const std::size_t keep = 1 + static_cast<std::size_t>(below(text.digits.size()));
      text.exponent += static_cast<int>(text.digits.size() - keep);
      text.digits.resize(keep);
      break;
    }
    case 2:
      text.digits.pop_back();
      ++text.exponent;
      break;
    default: {
      const int zeros = below(60);
      text.digits += std::string(static_cast<std::size_t>(zeros), '0') + "1";
      text.exponent -= zeros + 1;
      break;
    }
  }
  while (text.digits.size() > 1 && text.digits.back() == '0') {
    text.digits.pop_back();
    ++text.exponent;
  }
  return Layout(rng, text.digits, text.exponent);
}

TEST_F(NumberParserTest, RoundsToTheNearestDoubleAgainstAnExactReference) {
  // The same mix, fewer where each token is slow: under the sanitizers or an emulator. The reader
  // does no extended arithmetic, so the software type's build repeats a tenth of the full count.
#if defined(POLAR_SANITIZE) || defined(POLAR_EMULATED)
  constexpr int kSamples = 200000;
#elif POLAR_SOFT_EXTENDED
  constexpr int kSamples = 1000000;
#else
  constexpr int kSamples = 10000000;
#endif
  std::mt19937_64 rng(20240611);
  int short_tokens = 0;
  int long_tokens = 0;
  int halfway_tokens = 0;
  int overflows = 0;
  int zeros = 0;
  int failures = 0;
  for (int i = 0; i < kSamples && failures < 20; ++i) {
    // Nine in ten short (1 to 25 digits, some on or next to a midpoint above 2^53), the rest long
    // or on or near a halfway point (whose exact comparisons take most of the time).
    std::string token;
    bool negative = false;
    LongDecimal exact;
    const auto kind = rng() % 20;
    if (kind < 18) {
      const Sample sample = RandomSample(rng);
      token = sample.token;
      negative = sample.negative;
      exact = testing::Widen(sample.exact);
      ++short_tokens;
    } else {
      token = kind == 18 ? LongToken(rng) : HalfwayToken(rng);
      const testing::TokenReading reading = testing::ReadToken(token);
      negative = reading.negative;
      exact = reading.magnitude;
      ++(kind == 18 ? long_tokens : halfway_tokens);
    }
    const NumberResult result = ParseNumber(token);
    if (!result.valid) {
      ADD_FAILURE() << token << " rejected";
      ++failures;
      continue;
    }
    const auto value = static_cast<double>(result.value);
    if (std::signbit(value) != negative) {
      ADD_FAILURE() << token << " has the wrong sign";
      ++failures;
      continue;
    }
    double nearest = 0;
    if (!testing::IsNearest(exact, std::fabs(value), nearest)) {
      ADD_FAILURE() << token << ": got " << std::hexfloat << value << ", the nearest double is " << nearest;
      ++failures;
      continue;
    }
    overflows += std::isinf(value) ? 1 : 0;
    zeros += value == 0 ? 1 : 0;
  }
  std::cout << kSamples << " tokens (" << short_tokens << " short, " << long_tokens << " of 26 to 800 digits, "
            << halfway_tokens << " on or near a halfway point): " << failures << " not the nearest double; "
            << overflows << " overflows, " << zeros << " zeros\n";
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace polar
