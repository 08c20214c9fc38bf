#include "station/gsi_block.hpp"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "numtext/blanks.hpp"

namespace polar::station {

namespace {

// The most of a faulty word that its message quotes: a GSI-16 word and more.
constexpr std::size_t kShownWordBytes = 32;

// Whether none of the `length` bytes (8 at least) at `bytes` is a blank, 0x00 to 0x20: in steps of
// 8, the last overlapping the one before. A step has a byte below 0x21 where some byte, less 0x21,
// borrows into its high bit while its own high bit is clear; the borrow that a byte below 0x21
// passes on may mark a byte above it too, but only where the step holds a blank anyway.
bool NoBlankIn(const char* bytes, std::size_t length) {
  constexpr std::uint64_t kEvery = 0x0101010101010101;
  static_assert(kLastBlank + 1 == 0x21);
  const auto blank_in = [&](std::size_t at) {
    std::uint64_t v = 0;
    std::memcpy(&v, bytes + at, sizeof v);
    return ((v - 0x21 * kEvery) & ~v & (0x80 * kEvery)) != 0;
  };
  for (std::size_t at = 0; at + 8 < length; at += 8) {
    if (blank_in(at)) return false;
  }
  return !blank_in(length - 8);
}

// The bytes of the token at the start of `text`: a word of an index of two digits and
// `data_length` data characters, followed by a blank or by the end, in a few steps; any other
// token byte by byte.
std::size_t TokenBytes(std::string_view text, std::size_t data_length) {
  const std::size_t word = 2 + 5 + data_length;
  if (text.size() >= word && (text.size() == word || IsBlank(static_cast<unsigned char>(text[word]))) &&
      NoBlankIn(text.data(), word)) {
    return word;
  }
  return CountTokenBytes(text);
}

}  // namespace

GsiBlock::GsiBlock(std::string_view text, std::size_t data_length) {
  std::size_t position = 0;
  while (!text.empty()) {
    const std::string_view token = text.substr(0, TokenBytes(text, data_length));
    text.remove_prefix(token.size());
    // Words are mostly one blank apart.
    const bool one_blank = text.size() >= 2 && IsBlank(static_cast<unsigned char>(text[0])) &&
                           !IsBlank(static_cast<unsigned char>(text[1]));
    text.remove_prefix(one_blank ? 1 : CountBlanks(text));
    ++position;
    GsiWord word;
    Reason reason;
    if (!SplitGsiWord(token, data_length, word, reason)) {
      // Its index, where it has one, still tells what kind of block this is.
      if (token.size() >= 2 && std::isdigit(static_cast<unsigned char>(token[0])) != 0 &&
          std::isdigit(static_cast<unsigned char>(token[1])) != 0) {
        Mark((token[0] - '0') * 10 + (token[1] - '0'));
      }
      // Quoted, so that a word of a wrong layout shows how: its first bytes, where it is long.
      std::string shown(token.substr(0, kShownWordBytes));
      if (token.size() > kShownWordBytes) shown += "...";
      Fault({Cause::kBadWord, {{"position", std::to_string(position)}, {"word", shown}}, reason});
      continue;
    }
    if (word.Missing()) continue;  // no value: as if absent
    if (Slot(word.index) == nullptr) continue;
    if (Has(word.index)) {
      Fault({Cause::kWordTwice, {{"word", std::to_string(word.index)}}});
      continue;
    }
    Mark(word.index, word);
  }
}

}  // namespace polar::station
