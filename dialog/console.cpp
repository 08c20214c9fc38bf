#include "dialog/console.hpp"

#include <algorithm>
#include <cstring>

#include "rtl/errors.hpp"

namespace polar {

Console::Console(ByteSource& in, ByteSink& out, ByteSink& err)
    : in_(in), out_(out), err_(err), terminal_(out.IsTerminal()) {}

void Console::Write(std::string_view text) {
  while (!text.empty()) {
    if (held_ == kOutCapacity) Flush();
    const std::size_t count = std::min(text.size(), kOutCapacity - held_);
    std::memcpy(out_buffer_ + held_, text.data(), count);
    held_ += count;
    text.remove_prefix(count);
  }
}

void Console::WriteRepeated(char c, std::size_t count) {
  while (count > 0) {
    if (held_ == kOutCapacity) Flush();
    const std::size_t piece = std::min(count, kOutCapacity - held_);
    std::memset(out_buffer_ + held_, c, piece);
    held_ += piece;
    count -= piece;
  }
}

void Console::Flush() {
  if (held_ == 0) return;
  const int error = out_.Write(out_buffer_, held_);
  // What failed to go out is lost; the failure is reported at the next check.
  held_ = 0;
  if (error != 0) SetPending(IoResult::OfOsError(error));
}

bool Console::Fill() {
  const long count = in_.Read(in_buffer_, kInCapacity);
  if (count <= 0) {
    if (count < 0) SetPending(IoResult::OfOsError(static_cast<int>(-count)));
    ended_ = true;
    return false;
  }
  next_ = 0;
  filled_ = static_cast<std::size_t>(count);
  // A 0x1A byte is the end of input: nothing from it on is ever handed out.
  const void* ctrl_z = std::memchr(in_buffer_, kCtrlZ, filled_);
  usable_ =
      ctrl_z == nullptr ? filled_ : static_cast<std::size_t>(static_cast<const unsigned char*>(ctrl_z) - in_buffer_);
  return true;
}

int Console::PeekSlow() {
  if (ended_) return kEnd;
  if (next_ == filled_ && !Fill()) return kEnd;
  if (next_ == usable_) {  // at a 0x1A byte
    ended_ = true;
    return kEnd;
  }
  return in_buffer_[next_];
}

void Console::WriteError(std::string_view text) {
  static_cast<void>(err_.Write(text.data(), text.size()));
}

void Console::SetPending(IoResult result) {
  if (!pending_.Failed()) pending_ = result;
}

void Console::RaisePending(std::uint32_t place) {
  if (!pending_.Failed()) return;
  const IoResult result = pending_;
  DropPending();
  throw EInOutError(result, place);
}

void Console::DropPending() {
  pending_ = IoResult();
}

void RaisePendingHere(Console& console) {
  console.RaisePending(ImageOffset(__builtin_return_address(0)));
}

}  // namespace polar
