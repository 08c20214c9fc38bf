#include "numtext/decimal_to_double.hpp"

#include "numtext/halfway_decision.hpp"
#include "numtext/product_path.hpp"
#include "rtl/bits.hpp"

namespace polar {

// Every q the inline stage hands on lies within the table of powers of five.
static_assert(kProductLowestPower <= -342 && kProductHighestPower >= 308,
              "every decimal within the range has its power of ten in the table of powers of five");

double NearestDoubleByProduct(const Decimal& d, LeadingDigits leading) {
  const auto [w, q, cut] = leading;
  // With digits cut the value lies in [w, w + 1) * 10^q: where both ends round alike, so does the
  // value (w + 1 <= 10^19 does not overflow).
  const Approximation a = Approximate(w, q);
  if (a.decided) {
    if (!cut || a.bits == binary64::kInfinityBits) return binary64::FromBits(a.bits);
    const Approximation b = Approximate(w + 1, q);
    if (b.decided && b.bits == a.bits) return binary64::FromBits(a.bits);
  }
  // Otherwise the value lies within a unit of the last place (and a hair) above a double that is
  // either the nearest to w * 10^q (a halfway point just above it being crossed within
  // [w, w + 1) * 10^q) or one at or below w * 10^q: that double or the next one up.
  return binary64::FromBits(DecideAtHalfway(d, a.decided ? a.bits : a.below));
}

}  // namespace polar
