#include "station/gsi_words.hpp"

#include <algorithm>
#include <cfloat>
#include <iterator>

#include "numtext/decimal_to_double.hpp"
#include "numtext/eight_bytes.hpp"
#include "rtl/bits.hpp"
#include "rtl/powers_of_ten.hpp"

namespace polar::station {

namespace {

// A unit as an exact rational of the program's unit: `factor` * 10^scale / `denominator` metres or
// grads a step. Every one of them is exact: 10/9 grad a degree, 1/3240 grad a second of arc, 1/16
// grad a mil, 0.3048 m a foot.
struct Unit {
  char digit;
  std::uint32_t factor;
  std::uint32_t denominator;
  int scale;
};

constexpr Unit kAngleUnits[] = {
    {'2', 1, 1, -5},     // 1/100000 grad
    {'3', 10, 9, -5},    // 1/100000 degree = 10/9 * 10^-5 grad
    {'4', 1, 32400, 0},  // a tenth of a second of arc = 1/32400 grad
    {'5', 625, 1, -8},   // 1/10000 mil = 1/160000 grad = 625 * 10^-8
};

constexpr Unit kLengthUnits[] = {
    {'0', 1, 1, -3},     // mm
    {'.', 1, 1, -3},     // mm
    {'6', 1, 1, -4},     // 1/10 mm
    {'8', 1, 1, -5},     // 1/100 mm
    {'1', 3048, 1, -7},  // 1/1000 ft = 0.0003048 m
    {'7', 3048, 1, -8},  // 1/10000 ft
};

template <std::size_t kCount>
const Unit* FindUnit(const Unit (&units)[kCount], char digit) {
  const Unit* unit = std::find_if(units, units + kCount, [&](const Unit& u) { return u.digit == digit; });
  return unit == units + kCount ? nullptr : unit;
}

// The significant digits written out, for a value of `scale` 0: 40 are enough for a quotient that
// does not end. Its exact value p / q (q dividing 32400 with a factor 3 left, so not a binary
// fraction, p below 2^128) lies no nearer to a halfway point h between two doubles than a relative
// 2^-54 / q, or 1 / p where h is a whole number: above 10^-39. Cut after 40 digits, with the rest
// marked nonzero, the value lies on the same side of every such point as the exact one, so the
// reader's conversion rounds it the same. A value at 10^scale brings 5^|scale| into the bound's
// denominator, under 10^|scale|: one more digit for each. A quotient that ends does so within 4
// digits after the point (2^4 5^2 divides 10^4), and is then written whole.
constexpr std::size_t kQuotientDigits = 40;
// The largest |scale| of a value, a unit's own with the caller's.
constexpr std::size_t kMaxScale = 410;

// magnitude * factor * 10^(unit scale + scale) / denominator, its sign aside, to the nearest double
// through the reader's own conversion: integer arithmetic to the decimal digits, one rounding after
// them. The magnitude is below 2^96, the scale within +-400. It takes every value.
double ByDigits(UInt128 magnitude, bool negative, const Unit& unit, std::int64_t scale) {
  const UInt128 numerator = magnitude * unit.factor;
  if (numerator == 0) return negative ? -0.0 : 0.0;
  scale += unit.scale;
  const std::size_t budget = kQuotientDigits + static_cast<std::size_t>(scale < 0 ? -scale : scale);
  // The whole part's digits (at most 39), then digits after the point while the remainder lasts.
  char digits[kQuotientDigits + kMaxScale + kWordDigits] = {};
  std::size_t count = 0;
  UInt128 whole = numerator / unit.denominator;
  UInt128 remainder = numerator % unit.denominator;
  char reversed[40] = {};
  std::size_t whole_digits = 0;
  for (; whole != 0; whole /= 10) reversed[whole_digits++] = static_cast<char>('0' + static_cast<int>(whole % 10));
  for (; count < whole_digits; ++count) digits[count] = reversed[whole_digits - 1 - count];
  while (remainder != 0 && count < budget) {
    remainder *= 10;
    const auto digit = static_cast<char>('0' + static_cast<int>(remainder / unit.denominator));
    remainder %= unit.denominator;
    --scale;
    if (count == 0 && digit == '0') continue;  // a leading zero after the point
    digits[count++] = digit;
  }
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < std::min(count, kWordDigits); ++i)
    word = word * 10 + static_cast<unsigned>(digits[i] - '0');
  // The last digit written stands at 10^scale.
  const Decimal decimal{word, digits + kWordDigits, count, remainder != 0, scale};
  const double value = NearestDouble(decimal);
  return negative ? -value : value;
}

// The same value as one quotient n / d of two integers, each below 2^53 and so a double exactly:
// IEEE division rounds the exact quotient of its operands once, to nearest, which is the one
// rounding asked for. A quotient of two such integers never lies halfway between two doubles:
// reduced, its numerator is below 2^53 and its denominator, a power of two where it is a binary
// fraction, leaves it exact. False where an integer would reach 2^53, or where doubles are not
// divided as doubles but in a wider format and rounded again (FLT_EVAL_METHOD other than 0).
bool ByDivision(UInt128 magnitude, bool negative, const Unit& unit, std::int64_t scale, double& value) {
#if FLT_EVAL_METHOD != 0
  return false;
#else
  if (magnitude >= binary64::kExactIntegers / unit.factor) return false;
  std::uint64_t n = static_cast<std::uint64_t>(magnitude) * unit.factor;
  std::uint64_t d = unit.denominator;
  const std::int64_t exponent = scale + unit.scale;
  const std::uint64_t power_limit = std::size(kIntegerPowerOfTen);
  if (exponent >= 0) {
    if (static_cast<std::uint64_t>(exponent) >= power_limit) return false;
    const std::uint64_t power = kIntegerPowerOfTen[exponent];
    if (n >= binary64::kExactIntegers / power) return false;
    n *= power;
  } else {
    if (static_cast<std::uint64_t>(-exponent) >= power_limit) return false;
    const std::uint64_t power = kIntegerPowerOfTen[-exponent];
    if (d >= binary64::kExactIntegers / power) return false;
    d *= power;
  }
  // Zero takes its sign as the digits give it: -0 for a negative word of zeros.
  const double quotient = static_cast<double>(n) / static_cast<double>(d);
  value = negative ? -quotient : quotient;
  return true;
#endif
}

double Exact(UInt128 magnitude, bool negative, const Unit& unit, std::int64_t scale = 0) {
  double value = 0;
  if (ByDivision(magnitude, negative, unit, scale, value)) return value;
  return ByDigits(magnitude, negative, unit, scale);
}

// Eight data characters as the number they write, where all eight are digits; false otherwise.
bool EightDigits(const char* text, std::uint64_t& value) {
  const std::uint64_t bytes = eight_bytes::Load(text);
  if (!eight_bytes::AllDigits(bytes)) return false;
  value = eight_bytes::DigitsValue(bytes);
  return true;
}

// The data's digits as a number: true, or false with the first byte that is not a digit.
bool ReadDigits(const GsiWord& word, std::uint64_t& value, Reason& reason) {
  value = 0;
  // The common case, data of 8 or 16 digits, eight at a time; anything else byte by byte.
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  if (word.data.size() == kNarrowData && EightDigits(word.data.data(), low)) {
    value = low;
    return true;
  }
  if (word.data.size() == kWideData && EightDigits(word.data.data(), high) &&
      EightDigits(word.data.data() + kNarrowData, low)) {
    value = high * 100000000 + low;
    return true;
  }
  for (std::size_t i = 0; i < word.data.size(); ++i) {
    const char c = word.data[i];
    if (c < '0' || c > '9') {
      reason = {Cause::kNotADigit, {{"digit", std::string(1, c)}, {"at", std::to_string(i + 1)}}};
      return false;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

}  // namespace

bool SplitGsiWord(std::string_view text, std::size_t data_length, GsiWord& word, Reason& reason) {
  // The index has 2 digits, or 3 where the sign stands one place later.
  const std::size_t index_length = text.size() == 2 + 5 + data_length ? 2 : 3;
  const bool shaped = text.size() == index_length + 5 + data_length &&
                      std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(index_length),
                                  [](char c) { return c >= '0' && c <= '9'; }) &&
                      (text[index_length + 4] == '+' || text[index_length + 4] == '-');
  if (!shaped) {
    reason = {Cause::kNotAWord, {{"data", std::to_string(data_length)}}};
    return false;
  }
  word.index = 0;
  for (std::size_t i = 0; i < index_length; ++i) word.index = word.index * 10 + (text[i] - '0');
  word.input_mode = text[index_length + 2];
  word.units = text[index_length + 3];
  word.negative = text[index_length + 4] == '-';
  word.data = text.substr(index_length + 5);
  return true;
}

std::string_view GsiId(std::string_view data) {
  const std::size_t first = data.find_first_not_of('0');
  return first == std::string_view::npos ? data.substr(data.empty() ? 0 : data.size() - 1) : data.substr(first);
}

std::int64_t HalfTurnSteps(char units) {
  switch (units) {
    case '2': return 20000000;  // 200 grads
    case '3': return 18000000;  // 180 degrees
    case '4': return 6480000;   // 180 degrees in tenths of a second
    default: return 32000000;   // 3200 mil
  }
}

bool ReadGsiAngle(const GsiWord& word, GsiAngle& angle, Reason& reason) {
  if (FindUnit(kAngleUnits, word.units) == nullptr) {
    reason = {Cause::kAngleUnits, {{"units", std::string(1, word.units)}}};
    return false;
  }
  std::uint64_t value = 0;
  if (!ReadDigits(word, value, reason)) return false;
  angle.units = word.units;
  if (word.units == '4') {
    // DDDMMSSs: degrees, minutes, seconds and tenths. Instruments round 59.95 seconds and more up
    // to 60.0 without carrying it into the minutes: 60.0 is taken as the whole minute it is.
    const std::uint64_t minutes = value / 1000 % 100;
    const std::uint64_t seconds = value / 10 % 100;
    if (minutes > 59 || (seconds > 59 && value % 1000 != 600)) {
      reason = minutes > 59 ? Reason(Cause::kMinutesOver59, {{"minutes", std::to_string(minutes)}})
                            : Reason(Cause::kSecondsOver59, {{"seconds", std::to_string(seconds)}});
      return false;
    }
    value = ((value / 100000 * 60 + minutes) * 60 + seconds) * 10 + value % 10;
  }
  angle.steps = word.negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  return true;
}

double AngleGrads(const GsiAngle& angle) {
  const std::uint64_t magnitude =
      angle.steps < 0 ? 0 - static_cast<std::uint64_t>(angle.steps) : static_cast<std::uint64_t>(angle.steps);
  return AngleGrads(magnitude, angle.steps < 0, angle.units, 0);
}

double AngleGrads(UInt128 magnitude, bool negative, char units, std::int64_t scale) {
  return Exact(magnitude, negative, *FindUnit(kAngleUnits, units), scale);
}

bool ReadGsiLength(const GsiWord& word, double& metres, Reason& reason) {
  const Unit* unit = FindUnit(kLengthUnits, word.units);
  if (unit == nullptr) {
    reason = {Cause::kLengthUnits, {{"units", std::string(1, word.units)}}};
    return false;
  }
  std::uint64_t value = 0;
  if (!ReadDigits(word, value, reason)) return false;
  metres = Exact(value, word.negative, *unit);
  return true;
}

bool StepsByDivision(UInt128 magnitude, bool negative, char units, bool angle, std::int64_t scale, double& value) {
  return ByDivision(magnitude, negative, *(angle ? FindUnit(kAngleUnits, units) : FindUnit(kLengthUnits, units)), scale,
                    value);
}

double StepsByDigits(UInt128 magnitude, bool negative, char units, bool angle, std::int64_t scale) {
  return ByDigits(magnitude, negative, *(angle ? FindUnit(kAngleUnits, units) : FindUnit(kLengthUnits, units)), scale);
}

}  // namespace polar::station
