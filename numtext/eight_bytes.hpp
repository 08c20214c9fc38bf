// Eight bytes of text at a time, in one 64-bit word: what the scanners test of a word's bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace polar::eight_bytes {

// 0x01 in each byte: times a byte value, that value in each byte.
inline constexpr std::uint64_t kEachByte = 0x0101010101010101;

// The eight bytes at p, the first in the lowest byte on a little-endian machine.
inline std::uint64_t Load(const char* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// All eight bytes '0' to '9': each has the high nibble 3, and adding 6 (which carries out of no
// such byte) keeps it there only for 0x30 to 0x39.
constexpr bool AllDigits(std::uint64_t v) {
  constexpr std::uint64_t kHighNibbles = 0xF0 * kEachByte;
  return (v & kHighNibbles) == 0x30 * kEachByte && ((v + 0x06 * kEachByte) & kHighNibbles) == 0x30 * kEachByte;
}

// The high bit of each byte of v that is zero, and of no other: the low seven bits plus 0x7F
// carry into the high bit unless they are all zero (and never out of the byte), and a byte with
// its high bit set is not zero. Exact for every byte, so the lowest bit set is the first zero.
constexpr std::uint64_t ZeroBytes(std::uint64_t v) {
  return ~(((v & (0x7F * kEachByte)) + 0x7F * kEachByte) | v) & (0x80 * kEachByte);
}

// The number that the eight digits Load gave write (AllDigits(v)): the first digit brought to the
// lowest byte, then neighbours merged, each step on lanes twice as wide: pairs of digits (10 a + b,
// at most 99, within a byte), fours (100 p + q, at most 9999, within 16 bits), eights (10000 p + q,
// within 32); what each step leaves in a lane's upper half is dropped.
constexpr std::uint32_t DigitsValue(std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  v -= '0' * kEachByte;
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
  return static_cast<std::uint32_t>((v * 10000 + (v >> 32)) & 0xFFFFFFFF);
}

}  // namespace polar::eight_bytes
