#include "station/gsi_block.hpp"

#include <cctype>

#include "numtext/blanks.hpp"

namespace polar::station {

namespace {

// The most of a faulty word that its message quotes: a GSI-16 word and more.
constexpr std::size_t kShownWordBytes = 32;

}  // namespace

GsiBlock::GsiBlock(std::string_view text, std::size_t data_length) {
  std::size_t position = 0;
  while (!text.empty()) {
    const std::string_view token = text.substr(0, CountTokenBytes(text));
    text.remove_prefix(token.size());
    text.remove_prefix(CountBlanks(text));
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
    Mark(word.index);
    *Slot(word.index) = word;
  }
}

}  // namespace polar::station
