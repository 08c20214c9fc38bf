#include "dialog/devices.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "rtl/errors.hpp"

// The linker's symbol for the first byte of the loaded executable image.
extern "C" const char __executable_start;  // NOLINT(bugprone-reserved-identifier)

namespace polar {

namespace {

// Whether a call failed only because the descriptor is in non-blocking mode and not ready.
bool NotReady(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

// Waits until `fd` is ready for `events`, or has a hang-up or error of its own, which the call
// retried next then reports. Returns 0, or the error number when the wait itself fails.
int WaitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

long FileSource::Read(unsigned char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer, capacity);
    if (count >= 0) return count;
    const int error = errno;
    if (error == EINTR) continue;
    if (!NotReady(error)) return -error;
    if (const int failed = WaitUntilReady(fd_, POLLIN); failed != 0) return -failed;
  }
}

FileSink::FileSink(int fd) : fd_(fd) {
  struct stat status {};
  terminal_ = ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

int FileSink::Write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(fd_, data, size);
    if (count < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (!NotReady(error)) return error;
      if (const int failed = WaitUntilReady(fd_, POLLOUT); failed != 0) return failed;
      continue;
    }
    // A short write (a pipe with less room than asked, a file reaching its size limit or a full
    // disk) goes on from where it stopped; the next call says why, if it fails.
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return 0;
}

std::string_view ModuleName(const char* argv0) {
  static char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string_view name;
  if (length > 0) {
    name = {path, static_cast<std::size_t>(length)};
  } else if (argv0 != nullptr) {
    name = argv0;
  }
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::uint32_t ImageOffset(const void* address) {
  const auto start = reinterpret_cast<std::uintptr_t>(&__executable_start);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - start);
}

}  // namespace polar
