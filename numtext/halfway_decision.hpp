// The reader's last resort: which of two neighbouring doubles a decimal value lies nearer, by an
// exact comparison with the halfway point between them.
#pragma once

#include <cstdint>

#include "numtext/decimal_to_double.hpp"

namespace polar {

// The nearest double to the decimal value, ties to even, given the bits of a double `below` at
// most one unit (and a hair) below it: `below` or the next double up, whichever side of the
// halfway point between them the value lies.
std::uint64_t DecideAtHalfway(const Decimal& d, std::uint64_t below);

}  // namespace polar
