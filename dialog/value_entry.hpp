// Prompted value entry: a prompt line, one number from standard input, the rest of its line.
#pragma once

#include <string_view>

#include "dialog/console.hpp"
#include "rtl/real.hpp"

namespace polar {

// Writes the prompt as a line, reads one number and the rest of its line, and returns the number
// rounded to a double. Text that is not a number, a failed stream or the end of input raise
// EInOutError; a value beyond the double range raises EOverflow.
double PromptValue(Console& console, std::string_view prompt);

// Reads and discards the rest of the current input line through its line end (LF, CR LF, or CR
// at the end of input); returns at once at the end of input.
void SkipLine(Console& console);

// Skips blanks across lines, takes one token and converts it. Leaves the pending input error 106
// for a token that is not a number and 100 when the input ends before a token begins; yields 0
// in both cases.
Real ReadNumber(Console& console);

}  // namespace polar
