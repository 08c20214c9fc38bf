#include "devices/devices.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "devices/platform.hpp"

namespace polar {

namespace {

// Whether a call failed only because the descriptor is in non-blocking mode and not ready.
bool NotReady(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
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
    if (const int failed = WaitUntilReady(fd, Readiness::kReadable); failed != 0) return -failed;
  }
}

int WriteDescriptor(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(fd, data, size);
    if (count < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (!NotReady(error)) return error;
      if (const int failed = WaitUntilReady(fd, Readiness::kWritable); failed != 0) return failed;
      continue;
    }
    // A short write (a pipe with less room than asked, a file reaching its size limit or a full
    // disk) goes on from where it stopped; the next call says why, if it fails.
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return 0;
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

// Opens `path` with `flags` as OpenRetrying does, and refuses a directory, which open() gives for
// reading (the reads would fail), with EISDIR as it refuses one for writing.
int OpenFile(const char* path, int flags, int& error, bool& directory) {
  int fd = OpenRetrying(path, flags, error);
  struct stat status {};
  if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    fd = -1;
    error = EISDIR;
  }
  directory = fd < 0 && error == EISDIR;
  return fd;
}

}  // namespace

long FileSource::Read(unsigned char* buffer, std::size_t capacity) {
  return ReadDescriptor(fd_, buffer, capacity);
}

FileSink::FileSink(int fd) : fd_(fd), terminal_(IsTerminalDescriptor(fd)) {}

int FileSink::Write(const char* data, std::size_t size) {
  return WriteDescriptor(fd_, data, size);
}

NamedFileSource::NamedFileSource(const char* path) : handle_(OpenFile(path, O_RDONLY, error_, directory_)) {}

NamedFileSource::~NamedFileSource() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

long NamedFileSource::Read(unsigned char* buffer, std::size_t capacity) {
  return ReadDescriptor(static_cast<int>(handle_), buffer, capacity);
}

NamedFileSink::NamedFileSink(const char* path)
    : handle_(OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC, error_, directory_)),
      terminal_(handle_ >= 0 && IsTerminalDescriptor(static_cast<int>(handle_))) {}

NamedFileSink::~NamedFileSink() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

int NamedFileSink::Write(const char* data, std::size_t size) {
  return WriteDescriptor(static_cast<int>(handle_), data, size);
}

}  // namespace polar
