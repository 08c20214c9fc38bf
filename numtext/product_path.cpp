#include "numtext/product_path.hpp"

#include <algorithm>
#include <bit>

#include "rtl/bits.hpp"

namespace polar {

namespace {

// floor(q log2 5) over the whole table (its generator checks the formula for every q).
constexpr int FloorLog2OfPowerOfFive(int q) {
  return (q * 152170) >> 16;
}

}  // namespace

// w * 10^q = w' * 5^q * 2^(q - lz) with w' = w * 2^lz normalized to the top bit, and 5^q is
// (s + f) * 2^(floor(q log2 5) - 127) with the table's truncated s and 0 <= f < 1, so the product
// P = w' * s of 192 bits lies at or below w' * 5^q by less than w' < 2^64, a carry into the middle
// word at most. The bits that decide the rounding (the last kept bit, the next one, whether any
// after it is nonzero) are therefore P's own unless the bits between the round bit and the low
// word are all ones; and the bits after the round bit are all zero only when P is exact (f = 0)
// and its own are.
Approximation Approximate(std::uint64_t w, int q) {
  using namespace binary64;
  const auto& power = kPowerOfFive[q - kPowerOfFiveLow];
  const int lz = std::countl_zero(w);
  w <<= lz;
  const UInt128 upper_product = UInt128{w} * power[0];
  const UInt128 lower_product = UInt128{w} * power[1];
  const std::uint64_t low = static_cast<std::uint64_t>(lower_product);
  const UInt128 middle_sum = static_cast<std::uint64_t>(upper_product) + (lower_product >> 64);
  const std::uint64_t middle = static_cast<std::uint64_t>(middle_sum);
  const std::uint64_t high =
      static_cast<std::uint64_t>(upper_product >> 64) + static_cast<std::uint64_t>(middle_sum >> 64);

  // The value's leading bit: P's is bit 190 or 191 (w' and s have 64 and 128 bits), and P stands
  // at 2^(floor(q log2 5) - 127) for the power of five, at 2^q for the power of two and at 2^-lz
  // for the normalization.
  const int top = static_cast<int>(high >> 63);
  const int product_lead = 190 + top;
  const int lead = product_lead + (FloorLog2OfPowerOfFive(q) - 127) + q - lz;
  const int biased = lead + kExponentBias;
  if (biased >= kInfiniteField) return {true, kInfinityBits, 0};  // P is at or below: 2^1024 or more
  // Below 2^-1076 (1 + 2^-126), under half the smallest subnormal: 0. Just below that half,
  // 2^-1075, whether the value reaches it is for the exact decision.
  if (biased < -53) return {true, 0, 0};
  if (biased == -53) return {false, 0, 0};

  // 53 bits and the round bit for a normal double, fewer below 2^-1022 (ulp 2^-1074): at most 63.
  const int shift = 64 - kFractionBits - 3 + top + (biased <= 0 ? 1 - biased : 0);
  const std::uint64_t rest_mask = (std::uint64_t{1} << shift) - 1;
  const std::uint64_t rest = high & rest_mask;
  std::uint64_t m = high >> shift;
  const bool round_bit = (m & 1) != 0;
  m >>= 1;
  // A normal double's m includes its leading 1, which adds the biased exponent's last unit.
  const std::uint64_t base = static_cast<std::uint64_t>(std::max(biased, 1) - 1) << kFractionBits;
  if (rest == rest_mask && middle == ~std::uint64_t{0}) return {false, 0, base + m};
  const bool exact = q >= 0 && q <= 55;  // 5^q has at most 128 bits: s = 5^q
  const bool after = rest != 0 || middle != 0 || low != 0 || !exact;
  if (round_bit && (after || (m & 1) != 0)) ++m;  // a carry into the exponent is right too
  return {true, std::min(base + m, kInfinityBits), 0};
}

}  // namespace polar
