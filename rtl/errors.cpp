#include "rtl/errors.hpp"

#include <cerrno>
#include <cstring>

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

// The message table, and the operating system errors that have a natural match in it (at most two
// for a code), by their numbers on POSIX systems (errno) and on Windows (GetLastError). Every other
// failure the system reports keeps its own number, as "I/O error N".
struct IoCode {
  int code;
  std::string_view message;
  int posix_errors[2];    // 0 for none
  int windows_errors[2];  // 0 for none
};

// Windows' own numbers, as its headers name them.
constexpr int kErrorFileNotFound = 2;      // ERROR_FILE_NOT_FOUND
constexpr int kErrorPathNotFound = 3;      // ERROR_PATH_NOT_FOUND
constexpr int kErrorTooManyOpenFiles = 4;  // ERROR_TOO_MANY_OPEN_FILES
constexpr int kErrorAccessDenied = 5;      // ERROR_ACCESS_DENIED
constexpr int kErrorHandleDiskFull = 39;   // ERROR_HANDLE_DISK_FULL
constexpr int kErrorDiskFull = 112;        // ERROR_DISK_FULL

constexpr IoCode kIoCodes[] = {
    {2, "File not found", {ENOENT, 0}, {kErrorFileNotFound, 0}},
    {3, "Invalid filename", {0, 0}, {kErrorPathNotFound, 0}},
    {4, "Too many open files", {EMFILE, 0}, {kErrorTooManyOpenFiles, 0}},
    {5, "File access denied", {EACCES, EPERM}, {kErrorAccessDenied, 0}},
    {kReadBeyondEnd.Code(), "Read beyond end of file", {0, 0}, {0, 0}},
    {101, "Disk full", {ENOSPC, 0}, {kErrorHandleDiskFull, kErrorDiskFull}},
    {kInvalidNumericInput.Code(), "Invalid numeric input", {0, 0}, {0, 0}},
};

// The column of the system the program runs on.
const int (&OsErrors(const IoCode& row))[2] {
#ifdef _WIN32
  return row.windows_errors;
#else
  return row.posix_errors;
#endif
}

// "I/O error N", N in decimal.
std::string_view NumberedMessage(int code, char (&buffer)[32]) {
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

IoResult IoResult::OfOsError(int errnum) {
  for (const IoCode& row : kIoCodes) {
    for (const int os_error : OsErrors(row)) {
      if (os_error != 0 && os_error == errnum) return OfCode(row.code);
    }
  }
  return IoResult(errnum, false);
}

std::string_view IoResult::Message(char (&buffer)[32]) const {
  if (in_table_) {
    for (const IoCode& row : kIoCodes) {
      if (row.code == code_) return row.message;
    }
  }
  return NumberedMessage(code_, buffer);
}

EInOutError::EInOutError(IoResult result, std::uint32_t place) : Exception({}, place), code_(result.Code()) {
  char buffer[32];
  SetMessage(result.Message(buffer));
}

}  // namespace polar
