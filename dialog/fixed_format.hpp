// Numbers written in fixed notation, the one way the program turns a number into text.
#pragma once

#include "dialog/console.hpp"

namespace polar {

// Writes `value` with at least `width` characters (blanks on the left) and `decimals` digits after
// the point (no point when 0), to `out`, with no line end. Allocates nothing.
void WriteFixed(TextSink& out, double value, int width, int decimals);

}  // namespace polar
