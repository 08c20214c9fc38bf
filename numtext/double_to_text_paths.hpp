// The two ways WriteFixed forms its text, declared apart for the test that runs them side by side.
// Nothing else calls them.
#pragma once

#include "numtext/text_sink.hpp"

namespace polar::detail {

// The text from the digit string, in the extended format: what WriteFixed writes, by definition.
void WriteFixedFromDigitString(TextSink& out, double value, int width, int decimals);

// The same text from the double's bits in integer arithmetic, for magnitudes from 0.5 to below 2^53
// that lie clear of a rounding half, and below 2^-58; 0 to 16 decimals. Returns false, having
// written nothing, for any other value.
bool WriteFixedShortcut(TextSink& out, double value, int width, int decimals);

}  // namespace polar::detail
