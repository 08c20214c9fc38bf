#include "dialog/value_entry.hpp"

#include "numtext/blanks.hpp"
#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"

namespace polar {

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

// Blanks and tokens by the one rule of numtext/blanks.hpp; a 0x1A byte never reaches here, the
// console ends the input before it.
Real ReadNumber(Console& console) {
  for (;;) {
    const std::string_view bytes = console.Buffered();
    if (bytes.empty()) {
      // No value where one is expected: the run must not go on with a made-up 0.
      console.SetPending(kReadBeyondEnd);
      return 0;
    }
    const std::size_t blanks = CountBlanks(bytes);
    console.Take(blanks);
    if (blanks < bytes.size()) break;
  }
  NumberScanner scanner;
  for (;;) {
    const std::string_view bytes = console.Buffered();
    const std::size_t length = CountTokenBytes(bytes);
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
