#include "station/output.hpp"

#include <algorithm>
#include <cstring>

namespace polar::station {

OutputStream::OutputStream(ByteSink& device)
    : device_(device), terminal_(device.IsTerminal()), buffer_(std::make_unique<char[]>(kCapacity)) {}

void OutputStream::Write(std::string_view text) {
  while (!text.empty()) {
    if (held_ == kCapacity) Flush();
    const std::size_t count = std::min(text.size(), kCapacity - held_);
    std::memcpy(buffer_.get() + held_, text.data(), count);
    held_ += count;
    text.remove_prefix(count);
  }
}

void OutputStream::WriteRepeated(char c, std::size_t count) {
  while (count > 0) {
    if (held_ == kCapacity) Flush();
    const std::size_t piece = std::min(count, kCapacity - held_);
    std::memset(buffer_.get() + held_, c, piece);
    held_ += piece;
    count -= piece;
  }
}

void OutputStream::EndLine(std::string_view line_end) {
  Write(line_end);
  if (terminal_) Flush();
}

void OutputStream::Flush() {
  if (held_ == 0) return;
  // After a failure nothing more goes out: the run ends at its next check.
  const int error = pending_.Failed() ? 0 : device_.Write(buffer_.get(), held_);
  held_ = 0;
  if (error != 0) pending_ = IoResult::OfOsError(error);
}

}  // namespace polar::station
