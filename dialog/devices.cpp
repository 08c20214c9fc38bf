#include "dialog/devices.hpp"

#include <fcntl.h>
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

// Reads from, or writes all of, a descriptor: the one loop of the standard handles and of the
// named files alike.
long ReadDescriptor(int fd, unsigned char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, capacity);
    if (count >= 0) return count;
    const int error = errno;
    if (error == EINTR) continue;
    if (!NotReady(error)) return -error;
    if (const int failed = WaitUntilReady(fd, POLLIN); failed != 0) return -failed;
  }
}

int WriteDescriptor(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(fd, data, size);
    if (count < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (!NotReady(error)) return error;
      if (const int failed = WaitUntilReady(fd, POLLOUT); failed != 0) return failed;
      continue;
    }
    // A short write (a pipe with less room than asked, a file reaching its size limit or a full
    // disk) goes on from where it stopped; the next call says why, if it fails.
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return 0;
}

bool IsCharacterDevice(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

// Opens `path` with `flags`, retrying an open that a signal interrupted (a FIFO waits for its other
// end). Returns the descriptor, or -1 with the error number in `error`.
int OpenRetrying(const char* path, int flags, int& error) {
  for (;;) {
    const int fd = ::open(path, flags | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

}  // namespace

long FileSource::Read(unsigned char* buffer, std::size_t capacity) {
  return ReadDescriptor(fd_, buffer, capacity);
}

FileSink::FileSink(int fd) : fd_(fd), terminal_(IsCharacterDevice(fd)) {}

int FileSink::Write(const char* data, std::size_t size) {
  return WriteDescriptor(fd_, data, size);
}

NamedFileSource::NamedFileSource(const char* path) : handle_(OpenRetrying(path, O_RDONLY, error_)) {}

NamedFileSource::~NamedFileSource() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

long NamedFileSource::Read(unsigned char* buffer, std::size_t capacity) {
  return ReadDescriptor(static_cast<int>(handle_), buffer, capacity);
}

NamedFileSink::NamedFileSink(const char* path)
    : handle_(OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC, error_)),
      terminal_(handle_ >= 0 && IsCharacterDevice(static_cast<int>(handle_))) {}

NamedFileSink::~NamedFileSink() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

int NamedFileSink::Write(const char* data, std::size_t size) {
  return WriteDescriptor(static_cast<int>(handle_), data, size);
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
