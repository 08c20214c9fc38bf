/*
 * Refills the input block once Peek or Buffered has used it up, and turns a pending I/O failure
 * into an EInOutError.
 */
#include "dialog/console.hpp"

#include <cstring>

#include "rtl/errors.hpp"

namespace polar {

Console::Console(ByteSource& in, ByteSink& out, ByteSink& err) : in_(in), out_(out, out_buffer_), err_(err) {}

bool Console::Fill() {
  const long count = in_.Read(in_buffer_, kInCapacity);
  if (count <= 0) {
    if (count < 0) SetPending(IoResult::OfOsError(static_cast<int>(-count)));
    // next_ and usable_ are equal here and stay so, which keeps Buffered empty wherever Peek
    // yields kEnd.
    ended_ = true;
    return false;
  }
  next_ = 0;
  filled_ = static_cast<std::size_t>(count);
  // A 0x1A byte is the end of input: nothing from it on is ever handed out.
  const void* ctrl_z = std::memchr(in_buffer_, kCtrlZ, filled_);
  // For the bytes 31 32 1A 39, filled_ is 4 and usable_ is 2.
  usable_ =
      ctrl_z == nullptr ? filled_ : static_cast<std::size_t>(static_cast<const unsigned char*>(ctrl_z) - in_buffer_);
  return true;
}

int Console::PeekSlow() {
  if (ended_) return kEnd;
  if (next_ == filled_ && !Fill()) return kEnd;
  // Tested after Fill, as a new block may begin with 0x1A.
  if (next_ == usable_) {  // at a 0x1A byte
    ended_ = true;
    return kEnd;
  }
  return in_buffer_[next_];
}

void Console::WriteError(std::string_view text) {
  static_cast<void>(err_.Write(text.data(), text.size()));
}

void Console::RaisePending(std::uint32_t place) {
  const IoResult result = Pending();
  if (!result.Failed()) return;
  DropPending();
  throw EInOutError(result, place);
}

void RaisePendingHere(Console& console) {
  // Needs the noinline of its declaration, or the address would not be the caller's.
  console.RaisePending(ImageOffset(__builtin_return_address(0)));
}

}  // namespace polar
