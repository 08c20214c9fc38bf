// Any bytes as a number token: the scanner reads them safely, byte by byte as in one piece, agrees
// with a reading of the syntax of its own, and a valid token's value is the double nearest to its
// exact value. The same bytes on a console go through ReadNumber, which must take the same token
// and give the same result.
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialog/console.hpp"
#include "dialog/value_entry.hpp"
#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/support/exact_decimal.hpp"
#include "tests/support/memory_devices.hpp"

namespace {

using polar::NumberError;
using polar::NumberResult;
using polar::Real;
using polar::testing::Check;
using polar::testing::TokenFault;
using polar::testing::TokenReading;

constexpr int kLastBlank = 0x20;
constexpr unsigned char kCtrlZ = 0x1A;

bool SameValue(Real a, Real b) {
  // The scanner never yields a NaN; infinities and zeros compare by value and sign.
  return a == b && std::signbit(a) == std::signbit(b);
}

bool SameResult(const NumberResult& a, const NumberResult& b) {
  return a.valid == b.valid && a.error == b.error && a.position == b.position && SameValue(a.value, b.value);
}

NumberError ErrorFor(TokenFault fault) {
  switch (fault) {
    case TokenFault::kNone: break;
    case TokenFault::kEmpty: return NumberError::kEmpty;
    case TokenFault::kEndsAfterSign: return NumberError::kNoDigitAfterSign;
    case TokenFault::kNoExponentDigits: return NumberError::kNoExponentDigits;
    case TokenFault::kUnexpectedByte: return NumberError::kUnexpectedByte;
  }
  return NumberError::kNone;
}

// Validity, the reason and its place, against the reading of the syntax.
void CheckSyntax(std::string_view token, const NumberResult& result) {
  const TokenReading reading = polar::testing::ReadToken(token);
  Check(result.valid == reading.valid, "validity differs from the reading of the syntax");
  Check(result.error == ErrorFor(reading.fault), "the reason differs from the reading of the syntax");
  Check(result.position == (reading.valid ? 0 : reading.fault_offset),
        "the position differs from the reading of the syntax");
}

// The value against the exact reference: the nearest double, an infinity beyond the largest (which
// the store refuses), a zero of the token's sign below half the smallest subnormal.
void CheckValue(std::string_view token) {
  const TokenReading reading = polar::testing::ReadToken(token);
  if (!reading.valid) return;
  std::feclearexcept(FE_ALL_EXCEPT);
  const NumberResult result = polar::ParseNumber(token);
  Check(result.valid, "a valid token rejected");
  const auto value = static_cast<double>(result.value);
  Check(result.value == static_cast<Real>(value), "the value is not a double");
  Check(std::signbit(value) == reading.negative, "the value has the wrong sign");
  // Straight after the conversion, whose flags the store reads: the value itself, or an overflow
  // exactly for an infinity.
  bool overflow = false;
  try {
    const double stored = polar::Store(result.value);
    Check(stored == value && std::signbit(stored) == std::signbit(value), "the store changes the value");
  } catch (const polar::EOverflow&) {
    overflow = true;
  }
  Check(overflow == std::isinf(value), "the store refuses a finite value or lets an infinity through");
  if (reading.zero) {
    Check(value == 0, "a zero mantissa gives a value other than zero");  // of the token's sign, as checked
    return;
  }
  double nearest = 0;
  if (reading.scale_known) {
    Check(polar::testing::IsNearest(reading.magnitude, std::fabs(value), nearest),
          "the value is not the nearest double");
  } else {
    // An exponent beyond every integer: the value is far outside the range either way.
    Check(std::fabs(value) == (reading.scale > 0 ? polar::testing::kDoubleInf : 0.0),
          "an exponent beyond every integer gives neither an infinity nor a zero");
  }
}

// Byte by byte, with the outcome asked for on the way: asking changes nothing, and a prefix's
// outcome is that of the prefix as a whole token.
void CheckScanner(std::string_view token, const NumberResult& whole) {
  polar::NumberScanner scanner;
  const std::size_t size = token.size();
  for (std::size_t i = 0; i < size; ++i) {
    if (i < 8 || i == size / 2 || i + 1 == size) {
      const NumberResult prefix = scanner.Finish();
      Check(SameResult(prefix, polar::ParseNumber(token.substr(0, i))),
            "a prefix fed byte by byte differs from the prefix in one piece");
      CheckSyntax(token.substr(0, i), prefix);
    }
    scanner.Feed(static_cast<unsigned char>(token[i]));
  }
  Check(SameResult(scanner.Finish(), whole), "the token fed byte by byte differs from the token in one piece");
}

// ReadNumber over a console: blanks skipped, then the token up to the next blank or the end of
// input (no more bytes, or a 0x1A byte), the byte after it left unread.
void CheckReadNumber(std::string_view bytes, std::size_t chunk) {
  std::size_t begin = 0;
  while (begin < bytes.size() && static_cast<unsigned char>(bytes[begin]) <= kLastBlank &&
         static_cast<unsigned char>(bytes[begin]) != kCtrlZ) {
    ++begin;
  }
  std::size_t end = begin;
  while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) > kLastBlank) ++end;

  polar::testing::MemorySource in(bytes, chunk);
  polar::testing::MemorySink out;
  polar::testing::MemorySink err;
  polar::Console console(in, out, err);
  std::feclearexcept(FE_ALL_EXCEPT);
  const Real value = polar::ReadNumber(console);
  const int next = console.Peek();
  if (begin == end) {
    // No token before the end of input.
    Check(SameValue(value, 0), "ReadNumber yields a value other than 0 where it has none");
    Check(next == polar::Console::kEnd, "the input goes on after ReadNumber found its end");
    return;
  }
  const NumberResult expected = polar::ParseNumber(bytes.substr(begin, end - begin));
  if (expected.valid) {
    Check(SameValue(value, expected.value), "ReadNumber differs from ParseNumber of its token");
    Check(!console.Pending().Failed(), "ReadNumber leaves an error for a valid token");
  } else {
    Check(SameValue(value, 0), "ReadNumber yields a value other than 0 for an invalid token");
    Check(console.Pending() == polar::kInvalidNumericInput, "ReadNumber leaves no input error for an invalid token");
  }
  const bool at_end = end == bytes.size() || static_cast<unsigned char>(bytes[end]) == kCtrlZ;
  Check(next == (at_end ? polar::Console::kEnd : static_cast<unsigned char>(bytes[end])),
        "ReadNumber does not stop right after its token");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  polar::SetFloatEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const NumberResult whole = polar::ParseNumber(bytes);
  CheckSyntax(bytes, whole);
  CheckScanner(bytes, whole);
  CheckValue(bytes);
  CheckReadNumber(bytes, 4096);
  CheckReadNumber(bytes, 3);
  return 0;
}
