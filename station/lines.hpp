// The one line splitter under every reader of polar-station: lines of an input fed in pieces of any
// size, in bounded memory whatever the length of a line. The readers differ only in the splitter's
// parameters: which bytes end a line, and whether a line is held whole (up to a limit) or handed on
// in pieces as it comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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
  // false for a line longer than the limit, of which only the first bytes are handed out.
  template <class OnLine>
  void Feed(std::string_view bytes, OnLine&& on_line) {
    FeedPieces(
        bytes,
        [&](std::string_view piece) {
          const std::size_t room = max_bytes_ - line_.size();
          line_.append(piece.substr(0, room));
          if (piece.size() > room) cut_ = true;
        },
        [&] { EndLine(on_line); });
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
    const std::size_t end = bytes.find_first_of("\r\n");
    return end == std::string_view::npos ? bytes.size() : end;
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
