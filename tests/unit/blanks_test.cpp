// What separates tokens, byte by byte: the runs of blanks and of token bytes are measured eight
// bytes at a time, so every byte value is tried in every place of two such blocks.
#include "numtext/blanks.hpp"

#include <gtest/gtest.h>

#include <string>

namespace polar {
namespace {

// `background` sixteen times, `b` in place `at`, then `end`.
std::string Sixteen(char background, int b, std::size_t at, char end) {
  std::string bytes(16, background);
  bytes[at] = static_cast<char>(b);
  return bytes + end;
}

TEST(Blanks, EveryByteValueInEveryPlaceOfARunOfBlanks) {
  for (const char background : {'\0', ' ', '\t'}) {
    for (int b = 0; b <= 0xFF; ++b) {
      for (std::size_t at = 0; at < 16; ++at) {
        // A token byte ends the run where it stands; a blank leaves it whole, up to the 'x'.
        const std::size_t expected = b <= 0x20 ? 16 : at;
        EXPECT_EQ(CountBlanks(Sixteen(background, b, at, 'x')), expected)
            << "byte " << b << " at " << at << " among " << int{background};
      }
    }
  }
}

TEST(Blanks, EveryByteValueInEveryPlaceOfAToken) {
  for (const char background : {'!', '1', '\x7F', '\x80', '\xFF'}) {
    for (int b = 0; b <= 0xFF; ++b) {
      for (std::size_t at = 0; at < 16; ++at) {
        // A blank ends the token where it stands; a token byte leaves it whole, up to the blank.
        const std::size_t expected = b > 0x20 ? 16 : at;
        EXPECT_EQ(CountTokenBytes(Sixteen(background, b, at, ' ')), expected)
            << "byte " << b << " at " << at << " among " << int{static_cast<unsigned char>(background)};
      }
    }
  }
}

TEST(Blanks, IsBlankUpToTheSpace) {
  for (int b = 0; b <= 0xFF; ++b) EXPECT_EQ(IsBlank(static_cast<unsigned char>(b)), b <= 0x20) << b;
}

}  // namespace
}  // namespace polar
