#include "dialog/value_entry.hpp"

#include <cstdint>
#include <cstring>

#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"

namespace polar {

namespace {

// Bytes from 0x00 to 0x20 are blanks; 0x1A never reaches here, it reads as the end of input.
constexpr unsigned char kLastBlank = 0x20;

constexpr std::uint64_t kEachByte = 0x0101010101010101;

// The high bit of each byte of v that is above 0x20: the low seven bits plus 0x5F carry into the
// high bit from 0x21 up (and out of no byte), and a byte from 0x80 up has it already.
std::uint64_t AboveBlank(std::uint64_t v) {
  return (((v & (0x7F * kEachByte)) + 0x5F * kEachByte) | v) & (0x80 * kEachByte);
}

// How many of the bytes, from the first, are blanks (`blank`) or are not.
std::size_t RunLength(std::string_view bytes, bool blank) {
  const std::uint64_t all = blank ? 0 : 0x80 * kEachByte;
  std::size_t i = 0;
  for (; bytes.size() - i >= 8; i += 8) {
    std::uint64_t v = 0;
    std::memcpy(&v, bytes.data() + i, sizeof v);
    if (AboveBlank(v) != all) break;
  }
  while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) <= kLastBlank) == blank) ++i;
  return i;
}

}  // namespace

double PromptValue(Console& console, std::string_view prompt) {
  console.Write(prompt);
  console.WriteLineEnd();
  CheckInOut(console);
  const double value = Store(ReadNumber(console));
  SkipLine(console);
  CheckInOut(console);
  return value;
}

void SkipLine(Console& console) {
  for (;;) {
    int c = console.Peek();
    if (c == Console::kEnd) return;
    console.Advance();
    if (c == '\n') return;
    if (c == '\r') {
      c = console.Peek();
      if (c == Console::kEnd) return;
      if (c == '\n') {
        console.Advance();
        return;
      }
      // Any other byte after a CR stays in the stream: the line goes on.
    }
  }
}

Real ReadNumber(Console& console) {
  for (;;) {
    const std::string_view bytes = console.Buffered();
    if (bytes.empty()) {
      // No value where one is expected: the run must not go on with a made-up 0.
      console.SetPending(kReadBeyondEnd);
      return 0;
    }
    const std::size_t blanks = RunLength(bytes, true);
    console.Take(blanks);
    if (blanks < bytes.size()) break;
  }
  NumberScanner scanner;
  for (;;) {
    const std::string_view bytes = console.Buffered();
    const std::size_t length = RunLength(bytes, false);
    scanner.Feed(bytes.substr(0, length));
    console.Take(length);
    if (length < bytes.size() || bytes.empty()) break;  // a blank, or the end of input
  }
  const NumberResult result = scanner.Finish();
  if (!result.valid) {
    console.SetPending(kInvalidNumericInput);
    return 0;
  }
  return result.value;
}

}  // namespace polar
