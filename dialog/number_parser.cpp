#include "dialog/number_parser.hpp"

#include <iterator>
#include <limits>

#include "rtl/powers_of_ten.hpp"

namespace polar {

namespace {

// The most significant digits a 64-bit mantissa holds exactly, whatever they are.
constexpr std::int64_t kMaxKeptDigits = 19;

// Where the digit counts and the exponent stop growing. Their sum stays far inside int64, and a
// scale this large is beyond every range anyway.
constexpr std::int64_t kCountLimit = std::int64_t{1} << 59;

// 10^k for k = 0 to 19, exact in 64 bits.
constexpr std::uint64_t kIntegerPowerOfTen[kMaxKeptDigits + 1] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// The largest q with 10^(32 q) in the table.
constexpr std::int64_t kLastBy32 = static_cast<std::int64_t>(std::size(kPowerOfTenBy32)) - 1;

// A scale beyond which any mantissa from 1 up overflows the extended range (about 1.19e4932):
// the conversion multiplies by no more than this, so that its steps stay few.
constexpr std::int64_t kOverflowScale = 4960;

// The smallest subnormal extended value is about 3.65e-4951 and half of it about 1.82e-4951: a
// value below 10^-4951 rounds to zero.
constexpr std::int64_t kZeroMagnitude = -4951;

void Count(std::int64_t& counter) {
  if (counter < kCountLimit) ++counter;
}

// mantissa * 10^scale for mantissa >= 1, rounded to nearest.
//
// A positive scale multiplies, a negative one divides, first by 10^(k mod 32) and then by 10^(32 q)
// from the tables; up to 10^27 the power is exact and the result is rounded once. Every factor is
// at least 1, so each intermediate result lies between the mantissa and the final value: a value
// in range never passes through infinity or zero, and only the last step can become subnormal.
Real Scale(std::uint64_t mantissa, std::int64_t kept_digits, std::int64_t scale) {
  Real x = static_cast<Real>(mantissa);  // exact: at most 19 digits, below 2^64
  if (scale >= 0) {
    // Past kOverflowScale the result overflows all the same; the multiplication below overflows
    // for real, so the store sees the flag and an infinite value.
    const std::int64_t k = scale < kOverflowScale ? scale : kOverflowScale;
    x *= kPowerOfTen[k % 32];
    std::int64_t q = k / 32;
    for (; q > kLastBy32; q -= kLastBy32) x *= kPowerOfTenBy32[kLastBy32];
    if (q > 0) x *= kPowerOfTenBy32[q];
    return x;
  }
  // mantissa < 10^kept_digits, so the value is below 10^(scale + kept_digits).
  if (scale + kept_digits <= kZeroMagnitude) return 0;
  // Here k <= 4950 + 19: at most one split of the table's range, and the quotient before the last
  // division is at least 10^32 times the final value, still normal.
  const std::int64_t k = -scale;
  x /= kPowerOfTen[k % 32];
  std::int64_t q = k / 32;
  for (; q > kLastBy32; q -= kLastBy32) x /= kPowerOfTenBy32[kLastBy32];
  if (q > 0) x /= kPowerOfTenBy32[q];
  return x;
}

}  // namespace

void NumberScanner::AddMantissaDigit(unsigned digit) {
  if (significant_digits_ == 0 && digit == 0) return;  // a leading zero
  Count(significant_digits_);
  // Zeros wait until a nonzero digit follows within the first 19, so that trailing zeros never
  // cost a digit of the mantissa and 1000...0 stays exact whatever its length.
  if (digit == 0 || significant_digits_ > kMaxKeptDigits) return;
  mantissa_ = mantissa_ * kIntegerPowerOfTen[significant_digits_ - kept_digits_] + digit;
  kept_digits_ = significant_digits_;
}

void NumberScanner::AddExponentDigit(unsigned digit) {
  if (exponent_ >= kCountLimit) return;
  exponent_ = exponent_ * 10 + digit;
  if (exponent_ > kCountLimit) exponent_ = kCountLimit;
}

void NumberScanner::Reject(NumberError error, std::size_t position) {
  state_ = State::kRejected;
  error_ = error;
  error_position_ = position;
}

void NumberScanner::Feed(unsigned char c) {
  const std::size_t at = length_;
  if (length_ < std::numeric_limits<std::size_t>::max()) ++length_;
  const bool is_digit = c >= '0' && c <= '9';
  const unsigned digit = static_cast<unsigned>(c - '0');
  const bool is_sign = c == '+' || c == '-';
  const bool is_exponent = c == 'E' || c == 'e';
  switch (state_) {
    case State::kStart:
      if (is_sign) {
        negative_ = c == '-';
        state_ = State::kSign;
        return;
      }
      [[fallthrough]];
    case State::kSign:
    case State::kInteger:
      if (is_digit) {
        AddMantissaDigit(digit);
        state_ = State::kInteger;
        return;
      }
      if (c == '.') {
        state_ = State::kFraction;
        return;
      }
      if (is_exponent) {
        state_ = State::kExponentLetter;
        return;
      }
      break;
    case State::kFraction:
      if (is_digit) {
        AddMantissaDigit(digit);
        Count(fraction_digits_);
        return;
      }
      if (is_exponent) {
        state_ = State::kExponentLetter;
        return;
      }
      break;
    case State::kExponentLetter:
      if (is_sign) {
        exponent_negative_ = c == '-';
        state_ = State::kExponentSign;
        return;
      }
      [[fallthrough]];
    case State::kExponentSign:
    case State::kExponentDigits:
      if (is_digit) {
        AddExponentDigit(digit);
        state_ = State::kExponentDigits;
        return;
      }
      break;
    case State::kRejected: return;
  }
  Reject(NumberError::kUnexpectedByte, at);
}

NumberResult NumberScanner::Finish() const {
  switch (state_) {
    case State::kRejected: return {false, 0, error_, error_position_};
    case State::kStart: return {false, 0, NumberError::kEmpty, 0};
    case State::kSign: return {false, 0, NumberError::kNoDigitAfterSign, length_};
    case State::kExponentLetter:
    case State::kExponentSign: return {false, 0, NumberError::kNoExponentDigits, length_};
    case State::kInteger:
    case State::kFraction:
    case State::kExponentDigits: break;
  }
  Real value = 0;
  if (mantissa_ != 0) {
    // Each term lies within +-2^59, so the sum cannot overflow.
    const std::int64_t scale =
        (exponent_negative_ ? -exponent_ : exponent_) + (significant_digits_ - kept_digits_) - fraction_digits_;
    value = Scale(mantissa_, kept_digits_, scale);
  }
  return {true, negative_ ? -value : value, NumberError::kNone, 0};
}

NumberResult ParseNumber(std::string_view token) {
  NumberScanner scanner;
  for (const char c : token) scanner.Feed(static_cast<unsigned char>(c));
  return scanner.Finish();
}

}  // namespace polar
