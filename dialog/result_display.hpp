// The result block: the heading and the new point's X and Y lines.
#pragma once

#include "dialog/console.hpp"

namespace polar {

// Writes the heading line, the X line and the Y line (without its line end), then flushes; one
// input/output check after each of the three statements.
void WriteResultBlock(Console& console, double XP, double YP);

}  // namespace polar
