// The nearest double to w * 10^q by one 64 x 128-bit product (the Eisel-Lemire way), or the double
// just below it when the product alone cannot tell.
#pragma once

#include <cstdint>

#include "numtext/powers_of_five.hpp"

namespace polar {

// The powers of ten the product path takes: those of the table of powers of five.
inline constexpr int kProductLowestPower = kPowerOfFiveLow;
inline constexpr int kProductHighestPower = kPowerOfFiveHigh;

// The decimal value w * 10^q against the doubles.
struct Approximation {
  bool decided;        // `bits` is the double nearest to w * 10^q
  std::uint64_t bits;  // when decided, that double's bits (infinity beyond the largest)
  // When not decided, the bits of a double at or below w * 10^q, less than one unit of its last
  // place (and a hair) below it.
  std::uint64_t below;
};

// For 1 <= w < 2^64 and q from kProductLowestPower to kProductHighestPower.
Approximation Approximate(std::uint64_t w, int q);

}  // namespace polar
