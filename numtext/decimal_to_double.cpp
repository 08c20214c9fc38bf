#include "numtext/decimal_to_double.hpp"

#include <algorithm>
#include <bit>
#include <limits>

#include "numtext/halfway_decision.hpp"
#include "numtext/product_path.hpp"
#include "rtl/bits.hpp"

namespace polar {

namespace {

// A leading digit at 10^309 or above: 10^309 or more, beyond 2^1024. At 10^-325 or below: under
// 10^-324, below 2^-1075, half the smallest subnormal.
constexpr std::int64_t kOverflowLead = 309;
constexpr std::int64_t kZeroLead = -325;
// Between them q, the scale of the first 19 digits or fewer, lies within the product path's table.
static_assert(kOverflowLead - 1 <= kProductHighestPower &&
                  kZeroLead + 1 - static_cast<std::int64_t>(kWordDigits - 1) >= kProductLowestPower,
              "every decimal within the range has its power of ten in the table of powers of five");

// 10^k for k = 0 to 22, every one exact in a double (5^22 < 2^53).
constexpr double kExactPowerOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double NearestDouble(const Decimal& d) {
  const std::int64_t lead = d.scale + static_cast<std::int64_t>(d.count) - 1;
  if (lead >= kOverflowLead) return std::numeric_limits<double>::infinity();
  if (lead <= kZeroLead) return 0;

  const std::size_t n = std::min(d.count, kWordDigits);
  const std::uint64_t w = d.word;
  bool cut = d.more;
  for (std::size_t k = 0; k + n < d.count && !cut; ++k) cut = d.rest[k] != '0';
  const int q = static_cast<int>(d.scale + static_cast<std::int64_t>(d.count - n));

  // Both w and 10^|q| exact in a double: one correctly rounded operation.
  constexpr std::uint64_t kExactInteger = std::uint64_t{1} << 53;
  if (!cut && w <= kExactInteger && static_cast<unsigned>(q + 22) <= 44) {  // -22 <= q <= 22
    const double x = static_cast<double>(w);
    return q >= 0 ? x * kExactPowerOfTen[q] : x / kExactPowerOfTen[-q];
  }

  // With digits cut the value lies in [w, w + 1) * 10^q: where both ends round alike, so does the
  // value (w + 1 <= 10^19 does not overflow).
  const Approximation a = Approximate(w, q);
  if (a.decided) {
    if (!cut || a.bits == binary64::kInfinityBits) return std::bit_cast<double>(a.bits);
    const Approximation b = Approximate(w + 1, q);
    if (b.decided && b.bits == a.bits) return std::bit_cast<double>(a.bits);
  }
  // Otherwise the value lies within a unit of the last place (and a hair) above a double that is
  // either the nearest to w * 10^q (a halfway point just above it being crossed within
  // [w, w + 1) * 10^q) or one at or below w * 10^q: that double or the next one up.
  return std::bit_cast<double>(DecideAtHalfway(d, a.decided ? a.bits : a.below));
}

}  // namespace polar
