// What separates tokens: the one rule by which every front-end splits its input into numbers.
#pragma once

#include <cstddef>
#include <string_view>

namespace polar {

// Bytes from 0x00 to 0x20 are blanks (the space, the tab, the line ends and every other control
// byte); every other byte, 0x7F and 0x80 to 0xFF included, belongs to a token.
inline constexpr unsigned char kLastBlank = 0x20;

constexpr bool IsBlank(unsigned char c) {
  return c <= kLastBlank;
}

// How many of the bytes, from the first, are blanks.
std::size_t CountBlanks(std::string_view bytes);

// How many of the bytes, from the first, are not: the token that starts there, or its part.
std::size_t CountTokenBytes(std::string_view bytes);

}  // namespace polar
