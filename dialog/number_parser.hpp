// The number syntax of the input and its conversion to the extended format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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
  Real value = 0;  // the token's value, when valid
  NumberError error = NumberError::kNone;
  std::size_t position = 0;  // offset of the offending byte, or the token's length
};

// Reads one token byte by byte, in bounded memory whatever its length.
//
// Syntax: [+|-] digits [. digits] [(E|e) [+|-] digit digits]; every part of the mantissa may be
// empty (a mantissa without digits is 0), but not a token that ends right after its sign.
// Value: the mantissa's digits as one integer times 10^(exponent - fraction digits). The first 19
// significant digits are kept exactly; later ones only move the scale (integer digits) or are
// dropped (their value below the 19th digit).
class NumberScanner {
 public:
  void Feed(unsigned char c);
  // The outcome for the bytes fed so far, taken as the whole token. The value is converted here;
  // a value beyond the extended range leaves the overflow flag raised for the store to report.
  [[nodiscard]] NumberResult Finish() const;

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

  void AddMantissaDigit(unsigned digit);
  void AddExponentDigit(unsigned digit);
  void Reject(NumberError error, std::size_t position);

  State state_ = State::kStart;
  bool negative_ = false;
  bool exponent_negative_ = false;
  NumberError error_ = NumberError::kNone;
  std::size_t length_ = 0;  // bytes fed
  std::size_t error_position_ = 0;
  // The significant digits kept, up to the last nonzero one among the first 19; kept_digits_ of them.
  std::uint64_t mantissa_ = 0;
  std::int64_t kept_digits_ = 0;
  // Counts that only move the scale; each saturates far beyond any token that can be typed.
  std::int64_t significant_digits_ = 0;  // from the first nonzero digit on
  std::int64_t fraction_digits_ = 0;     // after the point, leading zeros included
  std::int64_t exponent_ = 0;            // the exponent's magnitude
};

// The outcome for one whole token.
NumberResult ParseNumber(std::string_view token);

}  // namespace polar
