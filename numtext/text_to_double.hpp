// The number syntax of the input, scanned byte by byte in pieces of any size; the value goes to
// the nearest double through numtext/decimal_to_double.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>

#include "numtext/decimal_to_double.hpp"
#include "rtl/real.hpp"

namespace polar {

// Why a token is not a number.
enum class NumberError : std::uint8_t {
  kNone,
  kNoDigitAfterSign,  // the token ends right after its sign
  kNoExponentDigits,  // an exponent letter, and maybe its sign, with no digit after them
  kUnexpectedByte,    // a byte that the syntax does not allow where it stands
  kEmpty,             // no byte at all
};

struct NumberResult {
  bool valid = false;
  Real value = 0;  // the token's value, when valid: a double, widened exactly
  NumberError error = NumberError::kNone;
  std::size_t position = 0;  // offset of the offending byte, or the token's length
};

// Reads one token in pieces of any size, in bounded memory whatever its length.
//
// Syntax: [+|-] digits [. digits] [(E|e) [+|-] digit digits]; every part of the mantissa may be
// empty (a mantissa without digits is 0), but not a token that ends right after its sign.
// Value: the mantissa's digits as one integer times 10^(exponent - fraction digits), rounded to
// the nearest double, ties to even: an infinity of the token's sign when that lies beyond the
// largest double (exponent unbounded), a zero of its sign below half the smallest subnormal.
class NumberScanner {
 public:
  // The significant digits kept. A halfway point between two doubles, (2m + 1) * 2^g with
  // 2m + 1 < 2^54 and g >= -1075, has at most 767 significant digits, so a value cut after 768
  // lies on the same side of every such point as the whole value, and the digits after them only
  // matter as "zero or not" (they can only lift a value that the kept digits put on a point).
  static constexpr std::size_t kMaxDigits = 768;

  // Starts the next token, as a scanner made afresh (default-initialized: its digits are not cleared,
  // as nothing reads a digit that was not fed after this). A fresh value-initialized scanner, as
  // `scanner = NumberScanner()` makes, would clear all 768 of them for every token.
  void Reset() { ::new (static_cast<void*>(this)) NumberScanner; }

  void Feed(std::string_view bytes);
  void Feed(unsigned char c) { Feed(std::string_view(reinterpret_cast<const char*>(&c), 1)); }
  // The outcome for the bytes fed so far, taken as the whole token. Raises no floating-point flag
  // but inexact.
  [[nodiscard]] NumberResult Finish() const;
  // The decimal a valid token's double is rounded from, and its sign: for a conversion of the
  // token's exact value of the caller's own (an angle in degrees to grads). A zero has no digits.
  // Valid while the scanner is neither fed nor reset.
  [[nodiscard]] Decimal ExactDecimal(bool& negative) const {
    negative = negative_;
    // Each term lies within +-2^59, so the sum cannot overflow.
    const std::int64_t scale = shift_ + (exponent_negative_ ? -exponent_ : exponent_);
    return {word_, digits_, kept_, dropped_nonzero_, scale};
  }

 private:
  enum class State : std::uint8_t {
    kStart,           // nothing yet
    kSign,            // right after the sign
    kInteger,         // in the integer digits
    kFraction,        // after the point
    kExponentLetter,  // right after E or e
    kExponentSign,    // right after the exponent's sign
    kExponentDigits,  // in the exponent's digits
    kRejected,        // the token is invalid; error_ and error_position_ say why
  };

  // The digits from p on, of the integer part or of the fraction.
  const char* TakeDigits(const char* p, const char* end, bool fraction);
  const char* TakeExponentDigits(const char* p, const char* end);

  State state_ = State::kStart;
  bool negative_ = false;
  bool exponent_negative_ = false;
  bool dropped_nonzero_ = false;  // a nonzero digit after the kept ones
  NumberError error_ = NumberError::kNone;
  std::size_t length_ = 0;  // bytes fed
  std::size_t error_position_ = 0;
  std::size_t kept_ = 0;    // significant digits kept, the first of them nonzero
  std::uint64_t word_ = 0;  // the first 19 of them (or all, if fewer) as an integer
  // The kept digits as an integer stand at 10^(shift_ +- exponent_): shift_ counts the integer
  // digits dropped, less the fraction digits kept or skipped as leading zeros. Both saturate far
  // beyond any token that can be typed, where every value is out of range anyway.
  std::int64_t shift_ = 0;
  std::int64_t exponent_ = 0;  // the exponent's magnitude
  // The kept digits after the first 19 (kWordDigits), the first kept_ - 19 of them; the rest are
  // never read.
  char digits_[kMaxDigits - kWordDigits];
};

// Reset makes a new scanner in the old one's place, which its trivial destructor allows.
static_assert(std::is_trivially_destructible_v<NumberScanner>);

// The common token read at once, without the scanner: [+|-] digits [. digits] with 1 to 19 digits
// in all, leading zeros counted, and at most 22 of them after the point, so that the digits as one
// integer w (below 10^19) and the power 10^-k are exact and the value is w / 10^k, one correctly
// rounded division, as the scanner's own fast path computes it, when w is at most 2^53. `p` stops at
// the first byte that is neither a digit nor the point (the caller tells whether the token ends
// there). False, `p` anywhere, for every other token: the scanner reads it.
struct PlainNumber {
  double value = 0;
  std::uint64_t word = 0;  // w
  std::int64_t scale = 0;  // -k
  bool negative = false;
};
inline bool ReadPlainNumber(const char*& p, const char* end, PlainNumber& number) {
  if (p != end && (*p == '-' || *p == '+')) number.negative = *p++ == '-';
  std::uint64_t word = 0;
  const char* const first = p;
  for (; p != end && static_cast<unsigned char>(*p - '0') <= 9; ++p)
    word = word * 10 + static_cast<unsigned char>(*p - '0');
  const char* point = p;
  if (p != end && *p == '.') {
    for (++p; p != end && static_cast<unsigned char>(*p - '0') <= 9; ++p) {
      word = word * 10 + static_cast<unsigned char>(*p - '0');
    }
  }
  const std::ptrdiff_t fraction = p == point ? 0 : p - point - 1;
  const std::ptrdiff_t digits = (point - first) + fraction;
  // Up to 19 digits the word cannot overflow; past them it may have wrapped, and is not used.
  if (digits == 0 || digits > static_cast<std::ptrdiff_t>(kWordDigits) || word > binary64::kExactIntegers) {
    return false;
  }
  number.word = word;
  number.scale = -fraction;
  const double magnitude = static_cast<double>(word) / kExactPowerOfTen[fraction];
  number.value = number.negative ? -magnitude : magnitude;
  return true;
}

// The outcome for one whole token.
NumberResult ParseNumber(std::string_view token);

}  // namespace polar
