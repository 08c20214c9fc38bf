#include "numtext/double_to_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <limits>
#include <random>
#include <span>
#include <string>

#include "numtext/double_to_text_paths.hpp"
#include "rtl/bits.hpp"
#include "rtl/fpenv.hpp"
#include "tests/support/memory_devices.hpp"

namespace polar {
namespace {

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

// The exact reference for the randomized check. A double is an integer times a power of two, so its
// decimal expansion is finite; below 2^120 the integer part fits 128 bits, and 17 decimals with a
// flag for anything further down decide every comparison the check makes, since no digit string
// reaches below 10^-17.

UInt128 PowerOfTen(int n) {
  UInt128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

struct ExactValue {
  UInt128 integer;
  UInt128 decimals17;  // the first 17 decimals, as an integer
  bool below;          // something nonzero lies below them
};

// The magnitude m (sign clear, finite, below 2^120) exactly.
ExactValue Expand(double m) {
  const auto bits = binary64::ToBits(m);
  const auto biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t significand = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int exponent = (biased == 0 ? 1 : biased) - 1075;  // m = significand × 2^exponent
  if (exponent >= 0) return {UInt128{significand} << exponent, 0, false};
  const int shift = -exponent;
  if (shift >= 120) return {0, 0, significand != 0};  // below 2^-67: no decimal among the 17 is set
  const UInt128 mask = (UInt128{1} << shift) - 1;
  const UInt128 scaled = (UInt128{significand} & mask) * PowerOfTen(17);
  return {UInt128{significand} >> shift, scaled >> shift, (scaled & mask) != 0};
}

// The place of the digit string's last digit: 10^-17 below 10. From 10 on the string is w × 10^17
// for w = m / 10^K in [1, 16). The first division, by 10^k with k = floor(e × 19728 / 65536) for
// e = ilogb(m), leaves a quotient below 20.7; it is divided by 10 once more exactly when it has
// reached 16.
int StringLastPlace(double m, const ExactValue& x) {
  if (m < 10) return -17;
  const int k = (std::ilogb(m) * 19728) >> 16;
  return k + (x.integer >= 16 * PowerOfTen(k) ? 1 : 0) - 17;
}

std::string Digits(UInt128 n) {
  char digits[40];
  char* first = std::end(digits);
  do {
    *--first = static_cast<char>('0' + static_cast<int>(n % 10));
    n /= 10;
  } while (n != 0);
  return {first, std::end(digits)};
}

// The text of n × 10^place (place >= -3) at width 7 with 3 decimals.
std::string Text(bool negative, UInt128 n, int place) {
  const std::string digits = Digits(n) + std::string(static_cast<std::size_t>(place + 3), '0');
  const std::string thousandths = std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
  const std::size_t point = thousandths.size() - 3;
  std::string text = negative ? "-" : "";
  text.append(thousandths, 0, point).append(".").append(thousandths, point);
  return std::string(text.size() < 7 ? 7 - text.size() : 0, ' ').append(text);
}

// What WriteFixed(value, 7, 3) must write, and the neighbour at the last place it shows, which is
// accepted only for a value whose rounding is left open: within one unit of the string's last place
// of a half at the third decimal (`open_at_third`), or, where the string ends at or above the third
// decimal and is shown as it is, so near a half at its own last place that the scaling in the
// extended format may round it either way (`open_in_string`).
struct Expected {
  std::string text;
  std::string neighbour;
  bool open_at_third = false;
  bool open_in_string = false;
};

// How far the digit string can be off the exact value, relative to it: the scaling rounds at most
// six times to the extended format (two inexact powers of ten, three divisions, the product), each
// time by at most 2^-64 relative.
constexpr double kScalingError = 6 * 0x1p-64;

Expected Reference(double value) {
  const bool negative = std::signbit(value);
  const double m = std::fabs(value);
  const ExactValue x = Expand(m);
  const int last = StringLastPlace(m, x);
  Expected expected;
  if (last < -3) {
    // The value rounded to thousandths, exact halves away from zero.
    const UInt128 scaled = x.integer * PowerOfTen(17) + x.decimals17;
    const UInt128 thousandth = PowerOfTen(14);
    const UInt128 kept = scaled / thousandth;
    const UInt128 rest = scaled % thousandth;
    const UInt128 half = thousandth / 2;
    const bool up = rest >= half;
    expected.text = Text(negative, up ? kept + 1 : kept, -3);
    expected.neighbour = Text(negative, up ? kept : kept + 1, -3);
    // An exact half is a whole number of string units there, and the scaling error, well below
    // half a unit (every power of ten used is exact), cannot move it: it must go up.
    const bool exact_half = rest == half && !x.below;
    expected.open_at_third = !exact_half && (up ? rest - half : half - rest) <= PowerOfTen(last + 17);
    return expected;
  }
  // The value rounded to the string's last place, ties to even. Here the value is 2^47 or more, so
  // it has at most five decimals, and from 10^17 on it is an integer.
  const UInt128 scaled = last < 0 ? x.integer * PowerOfTen(17) + x.decimals17 : x.integer;
  const UInt128 unit = last < 0 ? PowerOfTen(last + 17) : PowerOfTen(last);
  const UInt128 quotient = scaled / unit;
  const UInt128 twice_rest = 2 * (scaled % unit);
  const bool up = twice_rest > unit || (twice_rest == unit && (x.below || quotient % 2 == 1));
  expected.text = Text(negative, up ? quotient + 1 : quotient, last);
  expected.neighbour = Text(negative, up ? quotient : quotient + 1, last);
  // |value / unit - (quotient + 1/2)| within the scaling error of value / unit.
  const UInt128 off_half = twice_rest > unit ? twice_rest - unit : unit - twice_rest;
  expected.open_in_string = static_cast<double>(off_half) <= 2 * kScalingError * static_cast<double>(scaled);
  return expected;
}

double FromParts(bool negative, int biased_exponent, std::uint64_t fraction) {
  return binary64::FromBits((negative ? std::uint64_t{1} << 63 : 0) |
                            (static_cast<std::uint64_t>(biased_exponent) << 52) | fraction);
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
      {0.0004, 7, 3, "  0.000"},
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

// WebAssembly has no floating-point flags to raise.
#if defined(FE_INVALID)
TEST_F(FixedFormatTest, RaisesNoFloatingPointFault) {
  const double signalling = std::numeric_limits<double>::signaling_NaN();
  const double values[] = {signalling, kNan, kInf, -kInf, kMax, -kMax, kMinSubnormal, -0.0, 1e300, 0.4995};
  for (const double value : values) {
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)Fixed(value);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0) << binary64::ToBits(value);
  }
}
#endif

// 1.4 million doubles against the exact reference: random bit patterns of every magnitude below
// 2^120, values of realistic size (1e-3 to 1e8), values near a half at the third decimal, and exact
// halves there.
TEST_F(FixedFormatTest, AgreesWithExactRounding) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<std::uint64_t> fraction_bits(0, (std::uint64_t{1} << 52) - 1);
  std::bernoulli_distribution sign;
  const auto random_bits = [&](int lowest, int highest) {
    return FromParts(sign(random), std::uniform_int_distribution<int>(lowest, highest)(random), fraction_bits(random));
  };
  std::uniform_int_distribution<std::uint64_t> thousandths(0, 100'000'000'000);
  std::uniform_int_distribution<int> steps(-3, 3);
  const auto near_half = [&] {
    double value = static_cast<double>((static_cast<long double>(thousandths(random)) + 0.5L) / 1000);
    for (int step = steps(random); step != 0; step -= step > 0 ? 1 : -1) {
      value = std::nextafter(value, step > 0 ? kInf : 0.0);
    }
    return sign(random) ? -value : value;
  };
  std::uniform_int_distribution<std::uint64_t> sixteenths(0, std::uint64_t{1} << 40);
  const auto exact_half = [&] {
    const double value = std::ldexp(static_cast<double>(sixteenths(random) | 1), -4);  // an odd number of 1/16
    return sign(random) ? -value : value;
  };

  int failures = 0;
  int open_at_third = 0;
  int open_in_string = 0;
  int neighbours_at_third = 0;
  int neighbours_in_string = 0;
  const auto check = [&](double value) {
    const Expected expected = Reference(value);
    open_at_third += expected.open_at_third ? 1 : 0;
    open_in_string += expected.open_in_string ? 1 : 0;
    const std::string text = Fixed(value);
    if (text == expected.text) return;
    if ((expected.open_at_third || expected.open_in_string) && text == expected.neighbour) {
      ++(expected.open_at_third ? neighbours_at_third : neighbours_in_string);
      return;
    }
    if (++failures <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << binary64::ToBits(value) << ": wrote '" << text << "', expected '"
                    << expected.text << "'";
    }
  };
  for (int i = 0; i < 400'000; ++i) check(random_bits(0, 1023 + 119));
  for (int i = 0; i < 300'000; ++i) check(random_bits(1023 - 10, 1023 + 119));
  for (int i = 0; i < 300'000; ++i) check(random_bits(1023 - 10, 1023 + 26));
  for (int i = 0; i < 300'000; ++i) check(near_half());
  for (int i = 0; i < 100'000; ++i) check(exact_half());

  EXPECT_EQ(failures, 0);
  RecordProperty("open_at_third_decimal", open_at_third);
  RecordProperty("open_in_string", open_in_string);
  RecordProperty("neighbours_at_third_decimal", neighbours_at_third);
  RecordProperty("neighbours_in_string", neighbours_in_string);
  std::cout << "cases left open at the third decimal: " << open_at_third
            << ", written as the neighbour: " << neighbours_at_third
            << "; in the string's last digit: " << open_in_string
            << ", written as the neighbour: " << neighbours_in_string << "\n";
  // The values near a half must reach the open cases, or the check would prove little there.
  EXPECT_GT(open_at_third, 0);
}

// The shortcut against the digit string, which defines the text: where the shortcut writes, it must
// write the same bytes, and where it declines, nothing; WriteFixed must write the digit string's
// text everywhere. Survey coordinates, values at and a few units in the last place either side of
// halves at the requested place, at the string's own last place and of exact halves, the edges of
// the shortcut's range, and random bits of every magnitude, each at varied widths and decimals.
TEST_F(FixedFormatTest, ShortcutWritesWhatTheDigitStringWrites) {
  std::mt19937_64 random(20261216);
  std::bernoulli_distribution sign;
  std::uniform_int_distribution<int> widths(-2, 30);
  std::uniform_int_distribution<int> any_decimals(-2, 20);
  std::uniform_int_distribution<int> steps(-3, 3);
  const auto step = [](double value, int count) {
    for (; count != 0; count -= count > 0 ? 1 : -1) value = std::nextafter(value, count > 0 ? kInf : -kInf);
    return value;
  };

  struct Tally {
    int decided = 0;
    int declined = 0;
  };
  int failures = 0;
  const auto check = [&](double value, int width, int decimals, Tally& tally) {
    StringSink digit_string;
    detail::WriteFixedFromDigitString(digit_string, value, width, decimals);
    StringSink shortcut;
    const bool decided = detail::WriteFixedShortcut(shortcut, value, width, decimals);
    ++(decided ? tally.decided : tally.declined);
    const std::string expected = decided ? digit_string.Text() : "";
    const std::string fixed = Fixed(value, width, decimals);
    if (shortcut.Text() == expected && fixed == digit_string.Text()) return;
    if (++failures <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << binary64::ToBits(value) << std::dec << ", width " << width
                    << ", decimals " << decimals << ": digit string '" << digit_string.Text() << "', shortcut '"
                    << shortcut.Text() << "' (" << (decided ? "decided" : "declined") << "), WriteFixed '" << fixed
                    << "'";
    }
  };

  // Survey coordinates: 0 to 10^7 m with 0 to 4 decimals, at width 7 with 3 decimals.
  Tally survey;
  std::uniform_int_distribution<int> typed_decimals(0, 4);
  for (int i = 0; i < 300'000; ++i) {
    const auto scale = static_cast<double>(PowerOfTen(typed_decimals(random)));
    std::uniform_int_distribution<std::uint64_t> typed(0, static_cast<std::uint64_t>(1e7 * scale));
    const double value = static_cast<double>(typed(random)) / scale;
    check(sign(random) ? -value : value, 7, 3, survey);
  }

  // Halves at place 10^-q, written with q decimals (where the shortcut must decide or decline on its
  // margin) or with other decimals (where the half lies at or near the string's own last place, or
  // plays no part): of magnitudes from 2^-3 to 2^56, and, with the double nearest to the half or a
  // neighbour, of the magnitudes where the string's last place is largest against the double's unit
  // in the last place: 0.5 to 1 (10^-17 against 2^-53), and 16 × 10^k up to the next power of two
  // for k = 3, 6, 9, 12 (10^(k-16) against 2^-39, 2^-29, 2^-19, 2^-9).
  Tally near_half;
  std::uniform_int_distribution<int> places(0, 19);
  std::uniform_int_distribution<int> exponents(-3, 56);
  std::uniform_real_distribution<long double> unit_interval(1, 2);
  std::uniform_int_distribution<int> near_steps(-1, 1);
  const auto near = [&](long double m, int count) {
    const int q = places(random);
    const auto ten_q = static_cast<long double>(PowerOfTen(q));
    const auto half = static_cast<double>((std::floor(m * ten_q) + 0.5L) / ten_q);
    check(step(sign(random) ? -half : half, count), widths(random), sign(random) ? q : any_decimals(random), near_half);
  };
  for (int i = 0; i < 400'000; ++i) near(std::ldexp(unit_interval(random), exponents(random)), steps(random));
  const long double tight_ranges[][2] = {
      {0.5L, 1}, {16e3L, 0x1p14L}, {16e6L, 0x1p24L}, {16e9L, 0x1p34L}, {16e12L, 0x1p44L}};
  std::uniform_int_distribution<std::size_t> tight(0, std::size(tight_ranges) - 1);
  for (int i = 0; i < 400'000; ++i) {
    const auto& range = tight_ranges[tight(random)];
    near(range[0] + (range[1] - range[0]) * (unit_interval(random) - 1), near_steps(random));
  }

  // Exact halves at place 10^-q: an odd multiple of 2^-(q+1).
  Tally exact_half;
  std::uniform_int_distribution<std::uint64_t> odd(0, (std::uint64_t{1} << 53) - 1);
  std::uniform_int_distribution<int> exact_places(0, 16);
  for (int i = 0; i < 100'000; ++i) {
    const int q = exact_places(random);
    const std::uint64_t j = (odd(random) >> std::uniform_int_distribution<int>(0, 51)(random)) | 1;
    const double half = std::ldexp(static_cast<double>(j), -(q + 1));
    check(step(half, steps(random)), 7, q, exact_half);
  }

  // Random bits of every magnitude, the non-finite values included.
  Tally any_bits;
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 300'000; ++i) {
    check(binary64::FromBits(bits(random)), widths(random), any_decimals(random), any_bits);
  }

  // The edges of the shortcut's range and of the string's length, each with its neighbours.
  Tally edges;
  const double edge_values[] = {0.0,   0x1p-58, 0.5,           1.0,        10.0, 16.0, 0x1p53,
                                1e15,  16e15,   kMinSubnormal, kMinNormal, kMax, kInf, 4503599627370495.5,
                                0.9995};
  for (const double edge : edge_values) {
    for (int count = -3; count <= 3; ++count) {
      for (int decimals = -1; decimals <= 18; ++decimals) {
        check(step(edge, count), 7, decimals, edges);
        check(-step(edge, count), 0, decimals, edges);
      }
    }
  }

  EXPECT_EQ(failures, 0);
  std::cout << "shortcut decided / declined: survey " << survey.decided << " / " << survey.declined << ", near halves "
            << near_half.decided << " / " << near_half.declined << ", exact halves " << exact_half.decided << " / "
            << exact_half.declined << ", random bits " << any_bits.decided << " / " << any_bits.declined << ", edges "
            << edges.decided << " / " << edges.declined << "\n";
  // The shortcut must carry survey coordinates, and the values near halves must reach both sides of
  // its margin, or the comparison would prove little there.
  EXPECT_GT(survey.decided, 299'000);
  EXPECT_GT(near_half.decided, 0);
  EXPECT_GT(near_half.declined, 0);
}

// The three-decimal text that polar-station builds its point lines from: where the shortcut writes
// a value it writes the same bytes, and declines where the shortcut does, at the widths of the
// lines and of CSV; it stays within the room it asks for. Halves and the values beside them, the
// 0.0005 steps, carries through nines, both zeros, the ends of the range and one beyond each.
TEST_F(FixedFormatTest, ThreeDecimalTextIsTheShortcutsText) {
  const double hard[] = {0.0,           -0.0,         0.0005,       0.0015,     1.0005,
                         1.0015,        9.9995,       999.9995,     0.9995,     -9.9995,
                         0.5,           0.4995,       0x1p-58,      0x1p-59,    kMinSubnormal,
                         kMinNormal,    0x1p53,       0x1p52,       0x1p53 - 1, 4503599627370495.5,
                         1e15 + 0.0625, 5800123.4565, 4180493.2585, 1234.0625,  99999999.9995,
                         kInf,          kNan,         kMax};
  const auto step = [](double value, int count) {
    for (; count != 0; count -= count > 0 ? 1 : -1) value = std::nextafter(value, count > 0 ? kInf : -kInf);
    return value;
  };
  for (const double base : hard) {
    for (int count = -2; count <= 2; ++count) {
      for (const double value : {step(base, count), -step(base, count)}) {
        for (const int width : {-1, 0, 7, 14, 30}) {
          SCOPED_TRACE(::testing::Message()
                       << "bits 0x" << std::hex << binary64::ToBits(value) << std::dec << ", width " << width);
          StringSink shortcut;
          const bool decided = detail::WriteFixedShortcut(shortcut, value, width, 3);
          char text[30 + kFixedThreeRoom + 1];
          std::fill(std::begin(text), std::end(text), '#');
          const char* const end = FixedThreeText(text, value, width);
          EXPECT_EQ(end != nullptr, decided);
          if (end != nullptr) {
            EXPECT_EQ(std::string(static_cast<const char*>(text), end), shortcut.Text());
            StringSink digit_string;
            detail::WriteFixedFromDigitString(digit_string, value, width, 3);
            EXPECT_EQ(shortcut.Text(), digit_string.Text());
          }
          EXPECT_EQ(text[std::max(width, 0) + kFixedThreeRoom], '#');
        }
      }
    }
  }
}

}  // namespace
}  // namespace polar
