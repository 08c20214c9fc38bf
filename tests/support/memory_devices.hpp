// In-memory byte devices, so that a test can drive the console, whole dialogs and the buffered
// output without a process.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "devices/devices.hpp"
#include "dialog/console.hpp"
#include "rtl/errors.hpp"

namespace polar::testing {

// Yields `bytes` in reads of at most `chunk` bytes, then the end of input, or -error if `error`
// is not 0.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes, std::size_t chunk = 4096, int error = 0)
      : bytes_(bytes), chunk_(chunk), error_(error) {}

  long Read(unsigned char* buffer, std::size_t capacity) override {
    ++reads_;
    const std::size_t count = std::min({capacity, chunk_, bytes_.size() - offset_});
    if (count == 0) return error_ != 0 ? -error_ : 0;
    std::copy_n(bytes_.data() + offset_, count, buffer);
    offset_ += count;
    return static_cast<long>(count);
  }

  [[nodiscard]] int Reads() const { return reads_; }
  [[nodiscard]] std::size_t Consumed() const { return offset_; }

 private:
  std::string bytes_;
  std::size_t chunk_;
  int error_;
  std::size_t offset_ = 0;
  int reads_ = 0;
};

// Collects what is written; each write is one device write. With `error` set, every write fails
// with that error number once `limit` bytes have gone in.
class MemorySink final : public ByteSink {
 public:
  explicit MemorySink(bool terminal = false, int error = 0, std::size_t limit = 0)
      : terminal_(terminal), error_(error), limit_(limit) {}

  int Write(const char* data, std::size_t size) override {
    ++writes_;
    if (error_ != 0 && bytes_.size() + size > limit_) return error_;
    bytes_.append(data, size);
    return 0;
  }
  [[nodiscard]] bool IsTerminal() const override { return terminal_; }

  [[nodiscard]] const std::string& Bytes() const { return bytes_; }
  [[nodiscard]] int Writes() const { return writes_; }

 private:
  bool terminal_;
  int error_;
  std::size_t limit_;
  std::string bytes_;
  int writes_ = 0;
};

// How a MemoryConsole's devices behave; the defaults are a well-behaved file on each side.
struct ConsoleOptions {
  std::size_t chunk = 4096;   // the most one read of standard input yields
  int in_error = 0;           // the error number of the read after the input's end, 0 for none
  bool terminal = false;      // standard output is a terminal
  int out_error = 0;          // the error number with which standard output fails, 0 for none
  std::size_t out_limit = 0;  // the bytes that go in before it fails
};

// A console over in-memory devices: `input` on standard input, standard output and standard error
// collected.
struct MemoryConsole {
  explicit MemoryConsole(std::string_view input = {}, const ConsoleOptions& options = {})
      : in(input, options.chunk, options.in_error),
        out(options.terminal, options.out_error, options.out_limit),
        console(in, out, err) {}

  MemorySource in;
  MemorySink out;
  MemorySink err;
  Console console;
};

}  // namespace polar::testing

namespace polar {

// For test messages: the code, and where it is not the table's, the system's error number.
inline void PrintTo(IoResult result, std::ostream* out) {
  char buffer[32];
  *out << result.Code() << " (" << result.Message(buffer) << ")";
}

}  // namespace polar
