// The exact conversion of a decimal value, as the scanner gathers it, to the nearest double. In
// stages, each exact and each cheaper than the next: one correctly rounded operation where the
// digits and the power of ten are both exact doubles; the product by a 128-bit power of five
// (numtext/product_path.hpp); where that product cannot tell, a comparison with the halfway point
// between two doubles in big integers (numtext/halfway_decision.hpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "rtl/bits.hpp"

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

// 10^k for k = 0 to 22, every one exact in a double (5^22 < 2^53).
inline constexpr double kExactPowerOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digits and the scale of a decimal as the later stages take them: the first 19 digits (or all,
// if fewer) as the integer w, standing at 10^q, and whether any digit after them is nonzero.
struct LeadingDigits {
  std::uint64_t w;
  int q;
  bool cut;
};

// The nearest double by the product path, and where it cannot tell, by the halfway decision; for
// a decimal within the range whose value is not a single exact operation.
double NearestDoubleByProduct(const Decimal& d, LeadingDigits leading);

// The nearest double to a nonzero decimal value, ties to even; an infinity beyond the largest
// double, a zero below half the smallest subnormal. Raises no floating-point flag but inexact.
// Inline: the range and the exact fast path, which every token of a survey takes, are cheaper
// than a call.
inline double NearestDouble(const Decimal& d) {
  // A leading digit at 10^309 or above: 10^309 or more, beyond 2^1024. At 10^-325 or below: under
  // 10^-324, below 2^-1075, half the smallest subnormal.
  constexpr std::int64_t kOverflowLead = 309;
  constexpr std::int64_t kZeroLead = -325;
  const std::int64_t lead = d.scale + static_cast<std::int64_t>(d.count) - 1;
  if (lead >= kOverflowLead) return std::numeric_limits<double>::infinity();
  if (lead <= kZeroLead) return 0;

  const std::size_t n = std::min(d.count, kWordDigits);
  bool cut = d.more;
  for (std::size_t k = 0; k + n < d.count && !cut; ++k) cut = d.rest[k] != '0';
  // From -342 (a leading digit at 10^-324 with 18 digits after it) to 308.
  const int q = static_cast<int>(d.scale + static_cast<std::int64_t>(d.count - n));

  // Both w and 10^|q| exact in a double: one correctly rounded operation.
  if (!cut && d.word <= binary64::kExactIntegers && static_cast<unsigned>(q + 22) <= 44) {  // -22 <= q <= 22
    const double x = static_cast<double>(d.word);
    return q >= 0 ? x * kExactPowerOfTen[q] : x / kExactPowerOfTen[-q];
  }
  return NearestDoubleByProduct(d, {d.word, q, cut});
}

}  // namespace polar
