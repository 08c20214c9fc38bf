// What separates tokens: the one rule by which every front-end splits its input into numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numtext/eight_bytes.hpp"

namespace polar {

// Bytes from 0x00 to 0x20 are blanks (the space, the tab, the line ends and every other control
// byte); every other byte, 0x7F and 0x80 to 0xFF included, belongs to a token.
inline constexpr unsigned char kLastBlank = 0x20;

constexpr bool IsBlank(unsigned char c) {
  return c <= kLastBlank;
}

namespace blanks_detail {

using eight_bytes::kEachByte;

// The high bit of each byte of v that is above 0x20: the low seven bits plus 0x5F carry into the
// high bit from 0x21 up (and out of no byte), and a byte from 0x80 up has it already.
constexpr std::uint64_t AboveBlank(std::uint64_t v) {
  static_assert(kLastBlank == 0x7F - 0x5F, "the carry constant follows the last blank");
  return (((v & (0x7F * kEachByte)) + 0x5F * kEachByte) | v) & (0x80 * kEachByte);
}

// How many of the bytes, from the first, are blanks (`kBlank`) or are not; eight at a time while
// all eight are alike. Inline, as the readers' loops call it for every block of input.
template <bool kBlank>
std::size_t RunLength(std::string_view bytes) {
  constexpr std::uint64_t kAll = kBlank ? 0 : 0x80 * kEachByte;
  std::size_t i = 0;
  for (; bytes.size() - i >= 8; i += 8) {
    if (AboveBlank(eight_bytes::Load(bytes.data() + i)) != kAll) break;
  }
  while (i < bytes.size() && IsBlank(static_cast<unsigned char>(bytes[i])) == kBlank) ++i;
  return i;
}

}  // namespace blanks_detail

// How many of the bytes, from the first, are blanks.
inline std::size_t CountBlanks(std::string_view bytes) {
  return blanks_detail::RunLength<true>(bytes);
}

// How many of the bytes, from the first, are not: the token that starts there, or its part.
inline std::size_t CountTokenBytes(std::string_view bytes) {
  return blanks_detail::RunLength<false>(bytes);
}

}  // namespace polar
