// A native POSIX program, its image an ELF file: a descriptor is waited for with poll, a terminal
// is a character device, the program's name is the file the kernel started, and a place is an
// offset from the image's first byte.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

#include "devices/devices.hpp"
#include "devices/platform.hpp"

// The linker's symbol for the first byte of the loaded executable image.
extern "C" const char __executable_start;  // NOLINT(bugprone-reserved-identifier)

namespace polar {

int WaitUntilReady(int fd, Readiness readiness) {
  pollfd ready{fd, readiness == Readiness::kReadable ? short{POLLIN} : short{POLLOUT}, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

bool IsTerminalDescriptor(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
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
  return WithoutDirectory(name);
}

std::uint32_t ImageOffset(const void* address) {
  const auto start = reinterpret_cast<std::uintptr_t>(&__executable_start);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - start);
}

}  // namespace polar
