// The one line splitter under every reader of polar-station: lines of an input fed in pieces of any
// size, in bounded memory whatever the length of a line. The readers differ only in the splitter's
// parameters: which bytes end a line, and whether a line is held whole (up to a limit) or handed on
// in pieces as it comes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "numtext/eight_bytes.hpp"

namespace polar::station {

// The longest line a reader holds whole, in bytes: a GSI block, a line of a known list. A line
// beyond it is refused.
inline constexpr std::size_t kMaxLineBytes = 4096;

enum class LineEnds : std::uint8_t {
  kLf,   // LF, so also CR LF; any other CR is a byte of its line (a blank to the record reader)
  kAny,  // LF, CR LF or a lone CR, as field software writes them: so CR CR is two lines
};

class LineSplitter {
 public:
  // `max_bytes`: how much of a line Feed holds; FeedPieces holds nothing.
  explicit LineSplitter(LineEnds ends, std::size_t max_bytes = kMaxLineBytes) : ends_(ends), max_bytes_(max_bytes) {}

  // Whole lines: each goes to on_line(text, number, whole), its number counted from 1; `whole` is
  // false for a line longer than the limit, of which only the first bytes are handed out. A line
  // that lies whole in `bytes` is handed out where it lies; only a line begun in an earlier feed is
  // gathered, up to the limit, in the splitter's own string.
  template <class OnLine>
  void Feed(std::string_view bytes, OnLine&& on_line) {
    while (!bytes.empty()) {
      if (after_cr_ && bytes.front() == '\n') bytes.remove_prefix(1);  // the LF of CR LF
      after_cr_ = false;
      const std::size_t end = FindEnd(bytes);
      if (end == bytes.size()) {
        Hold(bytes);
        return;
      }
      after_cr_ = bytes[end] == '\r';
      const std::string_view text = bytes.substr(0, end);
      bytes.remove_prefix(end + 1);
      if (line_.empty() && !cut_) {
        const bool whole = text.size() <= max_bytes_;
        on_line(whole ? text : text.substr(0, max_bytes_), number_, whole);
      } else {
        Hold(text);
        EndLine(on_line);
      }
      ++number_;
    }
  }

  // The end of the input: ends its last line, with or without its line end.
  template <class OnLine>
  void Finish(OnLine&& on_line) {
    if (!line_.empty() || cut_) EndLine(on_line);
  }

  // Lines in pieces: the bytes of a line go to on_piece(bytes) as they come, without its line end,
  // and each line end to on_end(). Where a line ends with the input, there is no on_end.
  template <class OnPiece, class OnEnd>
  void FeedPieces(std::string_view bytes, OnPiece&& on_piece, OnEnd&& on_end) {
    while (!bytes.empty()) {
      if (after_cr_ && bytes.front() == '\n') bytes.remove_prefix(1);  // the LF of CR LF
      after_cr_ = false;
      const std::size_t end = FindEnd(bytes);
      if (end > 0) on_piece(bytes.substr(0, end));
      if (end == bytes.size()) return;
      after_cr_ = bytes[end] == '\r';
      bytes.remove_prefix(end + 1);
      on_end();
      ++number_;
    }
  }

 private:
  [[nodiscard]] std::size_t FindEnd(std::string_view bytes) const {
    if (ends_ == LineEnds::kLf) {
      const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
      return lf == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
    }
    return FindCrOrLf(bytes);
  }

  // The first CR or LF, eight bytes at a time: a line of field software is some tens of bytes, too
  // short for a library search to pay for its call once per line end, let alone once per byte. A
  // word whose bytes are all above CR is passed at once: subtracting 0x0E from each byte borrows
  // out of the high bit of some byte, its own high bit clear, only if a byte below 0x0E is there
  // (a borrow passed on from a lower byte follows such a byte). Any other word is tested exactly.
  static std::size_t FindCrOrLf(std::string_view bytes) {
    std::size_t i = 0;
    for (; bytes.size() - i >= 8; i += 8) {
      using eight_bytes::kEachByte, eight_bytes::ZeroBytes;
      const std::uint64_t v = eight_bytes::Load(bytes.data() + i);
      if (((v - kEachByte * std::uint64_t{'\r' + 1}) & ~v & (0x80 * kEachByte)) == 0) continue;  // all above CR
      const std::uint64_t hits =
          ZeroBytes(v ^ (kEachByte * std::uint64_t{'\r'})) | ZeroBytes(v ^ (kEachByte * std::uint64_t{'\n'}));
      if (hits == 0) continue;
      if constexpr (std::endian::native == std::endian::little) {
        return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
      } else {
        break;  // the bytes of the word in order, below
      }
    }
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    return i;
  }

  // Bytes of a line begun in an earlier feed, or ending beyond this one: kept up to the limit.
  void Hold(std::string_view piece) {
    const std::size_t room = max_bytes_ - line_.size();
    line_.append(piece.substr(0, room));
    if (piece.size() > room) cut_ = true;
  }

  template <class OnLine>
  void EndLine(OnLine& on_line) {
    on_line(std::string_view(line_), number_, !cut_);
    line_.clear();
    cut_ = false;
  }

  LineEnds ends_;
  std::size_t max_bytes_;
  std::string line_;
  bool cut_ = false;
  bool after_cr_ = false;  // kAny: the last byte was a CR, whose LF, if it comes, ends no line
  std::size_t number_ = 1;
};

}  // namespace polar::station
