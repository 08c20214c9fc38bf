#include "numtext/halfway_decision.hpp"

#include <algorithm>
#include <cstddef>

#include "numtext/big_natural.hpp"
#include "rtl/bits.hpp"
#include "rtl/powers_of_ten.hpp"

namespace polar {

std::uint64_t DecideAtHalfway(const Decimal& d, std::uint64_t below) {
  using namespace binary64;
  const int field = ExponentField(below);
  const std::uint64_t fraction = below & kFractionMask;
  const std::uint64_t m = field == 0 ? fraction : fraction | kHiddenBit;
  // The halfway point (2m + 1) * 2^g; the last place of `below` is 2^(g + 1), 2^-1074 for a
  // subnormal.
  const std::int64_t g = (field == 0 ? 1 : field) - (kExponentBias + kFractionBits) - 1;

  // The digits as an integer, 19 at a time.
  BigNatural digits(d.word);
  const std::size_t rest = d.count > kWordDigits ? d.count - kWordDigits : 0;
  for (std::size_t i = 0; i < rest; i += kWordDigits) {
    const std::size_t piece = std::min(rest - i, kWordDigits);
    std::uint64_t chunk = 0;
    for (std::size_t k = i; k < i + piece; ++k) chunk = chunk * 10 + static_cast<std::uint64_t>(d.rest[k] - '0');
    digits.MultiplyAdd(kIntegerPowerOfTen[piece], chunk);
  }
  BigNatural halfway(2 * m + 1);
  // digits * 5^scale * 2^scale against (2m + 1) * 2^g, the powers of five on one side.
  if (d.scale >= 0) {
    digits.MultiplyByPowerOfFive(d.scale);
  } else {
    halfway.MultiplyByPowerOfFive(-d.scale);
  }
  if (d.scale > g) {
    digits.ShiftLeft(d.scale - g);
  } else {
    halfway.ShiftLeft(g - d.scale);
  }
  int order = Compare(digits, halfway);
  if (order == 0 && d.more) order = 1;  // the digits after the kept ones lift it off the point
  if (order > 0 || (order == 0 && (m & 1) != 0)) return below + 1;
  return below;
}

}  // namespace polar
