// Numbers written in fixed notation: how the results are shown. (The failure report writes its own
// few integers, the place in hexadecimal and an I/O error number in decimal.)
#pragma once

#include <string>

#include "numtext/text_sink.hpp"

namespace polar {

// Writes `value` with at least `width` characters (blanks on the left) and `decimals` digits after
// the point (no point when 0), to `out`, with no line end. Allocates nothing. From 2^120 on the
// magnitude is written in the exponent form instead. The digits are computed in the extended format
// and rely on the run's floating-point environment (SetFloatEnvironment): rounding to nearest.
// Magnitudes from 0.5 to below 2^53 that lie clear of a rounding half, the survey coordinates among
// them, take an exact shortcut in integer arithmetic that writes the same text.
void WriteFixed(TextSink& out, double value, int width, int decimals);

// The most bytes FixedThreeText puts beyond its width: a sign, 16 integer digits (the integer path
// rounds below 2^63 thousandths), the point and three decimals; and the room it needs beyond the
// width, as it stores 8 and 24 bytes at a time.
inline constexpr int kFixedThreeBytes = 21;
inline constexpr int kFixedThreeRoom = 24;

// WriteFixed(out, value, width, 3) as text at `text`, which has room for max(width, 0) +
// kFixedThreeRoom bytes: the three decimals of a survey's coordinates and distances, the line built
// in the caller's own buffer. Only where the integer shortcut writes it (a magnitude from 0.5 to
// below 2^53 clear of a rounding half, or below 2^-58): returns the text's end, or null having
// written nothing, and the caller then writes the value by WriteFixed.
char* FixedThreeText(char* text, double value, int width);

// The same text as a string, with no padding: for a message or a document composed before it is
// written.
std::string FixedText(double value, int decimals);

}  // namespace polar
