// What the number conversions know of a double's bits, and the integer type they multiply in.
#pragma once

#include <cstdint>

namespace polar {

// A double (IEEE 754 binary64) from its high bit down: the sign, 11 bits of biased exponent and
// 52 stored bits of the significand, whose leading 1 a normal double does not store. The biased
// field is 0 for zeros and subnormals (whose unit in the last place is 2^-1074) and 2047 for the
// infinities and NaN; a normal double is (2^52 + fraction) * 2^(field - 1075).
namespace binary64 {

inline constexpr int kFractionBits = 52;
inline constexpr int kExponentBias = 1023;
inline constexpr int kInfiniteField = 2047;
inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kFractionBits;
inline constexpr std::uint64_t kExponentMask = std::uint64_t{kInfiniteField} << kFractionBits;
inline constexpr std::uint64_t kInfinityBits = kExponentMask;  // +infinity; any larger field is a NaN
inline constexpr int kSignShift = 63;
// 2^53: every integer from 0 to it is a double exactly, and no odd one beyond it.
inline constexpr std::uint64_t kExactIntegers = kHiddenBit << 1;

// A double's bits and the double of given bits: std::bit_cast, which the C++ library of the
// WebAssembly build lacks, through the compilers' builtin behind it.
constexpr std::uint64_t ToBits(double value) {
  return __builtin_bit_cast(std::uint64_t, value);
}
constexpr double FromBits(std::uint64_t bits) {
  return __builtin_bit_cast(double, bits);
}

constexpr int ExponentField(std::uint64_t bits) {
  return static_cast<int>((bits & kExponentMask) >> kFractionBits);
}

}  // namespace binary64

// The unsigned 128-bit integer of GCC and Clang: the full product of two 64-bit words.
__extension__ typedef unsigned __int128 UInt128;

}  // namespace polar
