#include "dialog/devices.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace polar {

long FileSource::Read(unsigned char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer, capacity);
    if (count >= 0) return count;
    if (errno != EINTR) return -errno;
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
      if (errno == EINTR) continue;
      return errno;
    }
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return 0;
}

}  // namespace polar
