#include "rtl/errors.hpp"

#include <cerrno>
#include <cstring>

// The linker's symbol for the first byte of the loaded executable image.
extern "C" const char __executable_start;  // NOLINT(bugprone-reserved-identifier)

namespace polar {

Exception::Exception(std::string_view message, std::uint32_t place) : place_(place) {
  SetMessage(message);
}

void Exception::SetMessage(std::string_view message) {
  length_ = message.size() < sizeof message_ ? message.size() : sizeof message_;
  // An empty view may hold no pointer at all, which memcpy must not be given.
  if (length_ != 0) std::memcpy(message_, message.data(), length_);
}

namespace {

// The message an I/O result code selects; codes outside the table give "I/O error N".
std::string_view InOutMessage(int code, bool unmatched_os_error, char (&buffer)[32]) {
  switch (unmatched_os_error ? 0 : code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case kReadBeyondEnd: return "Read beyond end of file";
    case 101: return "Disk full";
    case kInvalidNumericInput: return "Invalid numeric input";
    default: break;
  }
  constexpr std::string_view prefix = "I/O error ";
  std::memcpy(buffer, prefix.data(), prefix.size());
  char digits[12];
  std::size_t count = 0;
  // The magnitude as unsigned, so that the most negative int is written correctly too.
  unsigned magnitude = code < 0 ? 0U - static_cast<unsigned>(code) : static_cast<unsigned>(code);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t length = prefix.size();
  if (code < 0) buffer[length++] = '-';
  while (count > 0) buffer[length++] = digits[--count];
  return {buffer, length};
}

}  // namespace

EInOutError::EInOutError(int code, std::uint32_t place, bool unmatched_os_error) : Exception({}, place), code_(code) {
  char buffer[32];
  SetMessage(InOutMessage(code, unmatched_os_error, buffer));
}

namespace {

// The table code of an operating system error with a natural match, 0 for none.
int TableCode(int errnum) {
  switch (errnum) {
    case ENOENT: return 2;
    case EMFILE: return 4;
    case EACCES:
    case EPERM: return 5;
    case ENOSPC: return 101;
    default: return 0;
  }
}

}  // namespace

int IoResultCode(int errnum) {
  return HasTableCode(errnum) ? TableCode(errnum) : errnum;
}

bool HasTableCode(int errnum) {
  return TableCode(errnum) != 0;
}

std::uint32_t ImageOffset(const void* address) {
  const auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(&__executable_start);
  return static_cast<std::uint32_t>(offset);
}

}  // namespace polar
