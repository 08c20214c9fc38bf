#include "dialog/value_entry.hpp"

#include "dialog/number_parser.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"

namespace polar {

namespace {

// Bytes from 0x00 to 0x20 are blanks; 0x1A never reaches here, it reads as the end of input.
constexpr int kLastBlank = 0x20;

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
  int c = console.Peek();
  while (c != Console::kEnd && c <= kLastBlank) {
    console.Advance();
    c = console.Peek();
  }
  if (c == Console::kEnd) {
    // No value where one is expected: the run must not go on with a made-up 0.
    console.SetPending(kReadBeyondEnd);
    return 0;
  }
  NumberScanner scanner;
  while (c > kLastBlank) {  // the end of input, kEnd, is below every byte
    scanner.Feed(static_cast<unsigned char>(c));
    console.Advance();
    c = console.Peek();
  }
  const NumberResult result = scanner.Finish();
  if (!result.valid) {
    console.SetPending(kInvalidNumericInput);
    return 0;
  }
  return result.value;
}

}  // namespace polar
