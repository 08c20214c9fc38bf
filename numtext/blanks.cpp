#include "numtext/blanks.hpp"

#include <cstdint>
#include <cstring>

namespace polar {

namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101;

// The high bit of each byte of v that is above 0x20: the low seven bits plus 0x5F carry into the
// high bit from 0x21 up (and out of no byte), and a byte from 0x80 up has it already.
std::uint64_t AboveBlank(std::uint64_t v) {
  static_assert(kLastBlank == 0x7F - 0x5F, "the carry constant follows the last blank");
  return (((v & (0x7F * kEachByte)) + 0x5F * kEachByte) | v) & (0x80 * kEachByte);
}

// How many of the bytes, from the first, are blanks (`blank`) or are not; eight at a time while
// all eight are alike.
std::size_t RunLength(std::string_view bytes, bool blank) {
  const std::uint64_t all = blank ? 0 : 0x80 * kEachByte;
  std::size_t i = 0;
  for (; bytes.size() - i >= 8; i += 8) {
    std::uint64_t v = 0;
    std::memcpy(&v, bytes.data() + i, sizeof v);
    if (AboveBlank(v) != all) break;
  }
  while (i < bytes.size() && IsBlank(static_cast<unsigned char>(bytes[i])) == blank) ++i;
  return i;
}

}  // namespace

std::size_t CountBlanks(std::string_view bytes) {
  return RunLength(bytes, true);
}

std::size_t CountTokenBytes(std::string_view bytes) {
  return RunLength(bytes, false);
}

}  // namespace polar
