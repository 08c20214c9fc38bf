// Text held in a buffer and passed to a byte device in blocks, or at each line end on a terminal:
// the dialog's standard output and polar-station's three streams alike.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "devices/devices.hpp"
#include "numtext/text_sink.hpp"
#include "rtl/errors.hpp"

namespace polar {

// A failed write leaves its I/O result pending, the first failure the one kept, and nothing here
// raises: the owner checks Pending() where its rules say. What failed to go out is lost; later text
// is still passed on, and may fail in its turn.
class BufferedOutput final : public TextSink {
 public:
  // The text is held in `buffer`, which its owner keeps for as long as this lives.
  BufferedOutput(ByteSink& device, std::span<char> buffer)
      : device_(device), terminal_(device.IsTerminal()), buffer_(buffer.data()), capacity_(buffer.size()) {}
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;
  ~BufferedOutput() override = default;

  void Write(std::string_view text) override;
  void WriteRepeated(char c, std::size_t count) override;
  // Ends a line with `line_end` (LF, CR LF, or nothing after text that holds its own); on a
  // terminal the line goes out at once.
  void EndLine(std::string_view line_end) {
    if (capacity_ - held_ >= line_end.size()) {
      std::memcpy(buffer_ + held_, line_end.data(), line_end.size());
      held_ += line_end.size();
    } else {
      Write(line_end);
    }
    if (terminal_) Flush();
  }
  // Room for `count` bytes after the text held, for text built in place and then taken by Commit:
  // null where less is left, and the text then goes by Write, which passes the buffer on only when
  // it is full, so that the device is given the same blocks either way.
  [[nodiscard]] char* Room(std::size_t count) { return capacity_ - held_ >= count ? buffer_ + held_ : nullptr; }
  // Holds the text built in the room, up to `end`.
  void Commit(const char* end) { held_ = static_cast<std::size_t>(end - buffer_); }
  // Passes everything held to the device.
  void Flush();

  [[nodiscard]] bool IsTerminal() const { return terminal_; }
  [[nodiscard]] IoResult Pending() const { return pending_; }
  // Keeps `result` as the pending failure, unless one is pending already.
  void SetPending(IoResult result) {
    if (!pending_.Failed()) pending_ = result;
  }
  void DropPending() { pending_ = IoResult(); }

 private:
  ByteSink& device_;
  bool terminal_;
  IoResult pending_;
  char* buffer_;
  std::size_t capacity_;
  std::size_t held_ = 0;
};

}  // namespace polar
