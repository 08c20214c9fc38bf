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
};

struct NumberResult {
  bool valid = false;
  Real value = 0;  // the token's value, when valid
  NumberError error = NumberError::kNone;
  std::size_t position = 0;  // offset of the offending byte, or the token's length
};

// Reads one token byte by byte, in bounded memory whatever its length.
class NumberScanner {
 public:
  void Feed(unsigned char c);
  // The outcome for the bytes fed so far, taken as the whole token. The value is converted here;
  // a value beyond the extended range leaves the overflow flag raised for the store to report.
  [[nodiscard]] NumberResult Finish() const;

 private:
  // (filled in by the implementation)
};

// The outcome for one whole token.
NumberResult ParseNumber(std::string_view token);

}  // namespace polar
