// The console text files: standard output held in a buffer (numtext/buffered_output.hpp), standard
// input read in blocks with one byte of look-ahead (or a view of the buffered block), standard
// error written directly, and the pending I/O result code of them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devices/devices.hpp"
#include "numtext/buffered_output.hpp"
#include "numtext/text_sink.hpp"
#include "rtl/errors.hpp"

namespace polar {

class Console final : public TextSink {
 public:
  // What Peek yields at the end of input: no more bytes, a 0x1A byte, or a failed read.
  static constexpr int kEnd = -1;

  Console(ByteSource& in, ByteSink& out, ByteSink& err);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console() override = default;

  // Standard output. A failed write leaves its code pending; nothing here raises.
  void Write(std::string_view text) override { out_.Write(text); }
  void WriteRepeated(char c, std::size_t count) override { out_.WriteRepeated(c, count); }
  // The line end, CR LF. On a terminal the line is passed on at once.
  void WriteLineEnd() { out_.EndLine("\r\n"); }
  // Passes everything held to the device.
  void Flush() { out_.Flush(); }

  // Standard input: the next byte (0 to 255) without taking it, or kEnd. A 0x1A byte is the end
  // of input and is never taken; once reached, the end lasts. A failed read leaves its code
  // pending and counts as the end of input.
  int Peek() {
    if (next_ < usable_) return in_buffer_[next_];
    return PeekSlow();
  }
  // Takes the byte that Peek has just yielded; must not follow a Peek that yielded kEnd.
  void Advance() { ++next_; }
  // The bytes buffered before the end of input, without taking them (the block is read first if
  // none is left); empty at the end of input, exactly where Peek yields kEnd.
  std::string_view Buffered() {
    if (next_ == usable_) static_cast<void>(PeekSlow());
    return {reinterpret_cast<const char*>(in_buffer_ + next_), usable_ - next_};
  }
  // Takes the first `count` bytes of Buffered().
  void Take(std::size_t count) { next_ += count; }

  // Standard error, unbuffered; failures there have nowhere to be reported and are ignored.
  void WriteError(std::string_view text);

  // The pending I/O result, success for none. The first failure is the one kept.
  [[nodiscard]] IoResult Pending() const { return out_.Pending(); }
  void SetPending(IoResult result) { out_.SetPending(result); }
  // Clears the pending failure and raises it as EInOutError, placed at `place`; nothing if none.
  void RaisePending(std::uint32_t place);
  // Clears the pending failure without raising it.
  void DropPending() { out_.DropPending(); }

 private:
  static constexpr std::size_t kOutCapacity = 4096;
  static constexpr std::size_t kInCapacity = 4096;
  static constexpr unsigned char kCtrlZ = 0x1A;

  bool Fill();
  int PeekSlow();

  ByteSource& in_;
  char out_buffer_[kOutCapacity];
  BufferedOutput out_;  // its pending result is the console's, of input and output alike
  ByteSink& err_;

  unsigned char in_buffer_[kInCapacity];
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  std::size_t usable_ = 0;  // up to the first 0x1A byte of the block, or filled_
  bool ended_ = false;
};

// Raises the pending failure, placed where it was called from.
[[gnu::noinline, gnu::cold]] void RaisePendingHere(Console& console);

// The input/output check: a pending code is cleared and raised as EInOutError, placed just after
// the check; otherwise nothing happens.
inline void CheckInOut(Console& console) {
  if (console.Pending().Failed()) RaisePendingHere(console);
}

}  // namespace polar
