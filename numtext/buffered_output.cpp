/*
 * Gathers text into the buffer piece by piece, passing it to the device when full with more to
 * come.
 */
#include "numtext/buffered_output.hpp"

#include <algorithm>

namespace polar {

void BufferedOutput::Write(std::string_view text) {
  while (!text.empty()) {
    if (held_ == capacity_) Flush();
    // With 10 of 16 bytes held, 20 more go in as 6, then 14 after a flush.
    const std::size_t count = std::min(text.size(), capacity_ - held_);
    std::memcpy(buffer_ + held_, text.data(), count);
    held_ += count;
    text.remove_prefix(count);
  }
}

void BufferedOutput::WriteRepeated(char c, std::size_t count) {
  while (count > 0) {
    if (held_ == capacity_) Flush();
    const std::size_t piece = std::min(count, capacity_ - held_);
    std::memset(buffer_ + held_, c, piece);
    held_ += piece;
    count -= piece;
  }
}

void BufferedOutput::Flush() {
  if (held_ == 0) return;
  const int error = device_.Write(buffer_, held_);
  // Emptied even when the write failed, or a full buffer would never regain room.
  held_ = 0;
  if (error != 0) SetPending(IoResult::OfOsError(error));
}

}  // namespace polar
