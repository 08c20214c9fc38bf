// The exact conversion of a decimal value, as the scanner gathers it, to the nearest double. In
// stages, each exact and each cheaper than the next: one correctly rounded operation where the
// digits and the power of ten are both exact doubles; the product by a 128-bit power of five
// (numtext/product_path.hpp); where that product cannot tell, a comparison with the halfway point
// between two doubles in big integers (numtext/halfway_decision.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace polar {

// The first 19 significant digits fit 64 bits whatever they are.
inline constexpr std::size_t kWordDigits = 19;

// A decimal value: its `count` significant digits (the first nonzero) as an integer times
// 10^scale, plus something below 10^scale when `more`.
struct Decimal {
  std::uint64_t word;  // the first 19 digits, or all of them if fewer, as an integer
  const char* rest;    // '0' to '9': the digits after the first 19
  std::size_t count;
  bool more;
  std::int64_t scale;
};

// The nearest double to a nonzero decimal value, ties to even; an infinity beyond the largest
// double, a zero below half the smallest subnormal. Raises no floating-point flag but inexact.
double NearestDouble(const Decimal& d);

}  // namespace polar
