// Lines of an input fed in pieces of any size, for the readers whose lines may end in any of the
// three ways field software writes them; in bounded memory whatever the length of a line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace polar::station {

// The longest line a reader holds whole, in bytes: a GSI block, a line of a known list. A line
// beyond it is refused.
inline constexpr std::size_t kMaxLineBytes = 4096;

// A line ends at LF, at CR LF or at a lone CR; so CR CR is two lines. Each line goes to
// on_line(text, number, whole), its number counted from 1; `whole` is false for a line longer than
// the splitter's limit, of which only the first bytes are handed out.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  template <class OnLine>
  void Feed(std::string_view bytes, OnLine&& on_line) {
    for (const char c : bytes) {
      const bool lf_of_crlf = after_cr_ && c == '\n';
      after_cr_ = c == '\r';
      if (lf_of_crlf) continue;
      if (c == '\n' || c == '\r') {
        EndLine(on_line);
        continue;
      }
      if (line_.size() < max_bytes_) {
        line_ += c;
      } else {
        cut_ = true;
      }
    }
  }

  // The end of the input: ends its last line, with or without its line end.
  template <class OnLine>
  void Finish(OnLine&& on_line) {
    if (!line_.empty() || cut_) EndLine(on_line);
  }

 private:
  template <class OnLine>
  void EndLine(OnLine& on_line) {
    on_line(std::string_view(line_), number_, !cut_);
    line_.clear();
    cut_ = false;
    ++number_;
  }

  std::size_t max_bytes_;
  std::string line_;
  bool cut_ = false;
  bool after_cr_ = false;
  std::size_t number_ = 1;
};

}  // namespace polar::station
