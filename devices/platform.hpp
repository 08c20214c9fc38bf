// What the POSIX devices ask of the platform under them, beside what devices.hpp declares for the
// program (ModuleName, ImageOffset): one file per platform, devices/platform_elf.cpp for a native
// program, devices/platform_wasm.cpp for WebAssembly under node.
#pragma once

#include <cstdint>
#include <string_view>

namespace polar {

enum class Readiness : std::uint8_t {
  kReadable,
  kWritable,
};

// Waits until `fd`, in non-blocking mode and not ready, is ready to be read or written, or has a
// hang-up or error of its own, which the call retried next then reports. Returns 0, or the error
// number when the wait itself fails.
int WaitUntilReady(int fd, Readiness readiness);

// Whether descriptor `fd` is a terminal (a character device), whose text is passed on line by line.
bool IsTerminalDescriptor(int fd);

// A path's last part, the file's own name.
inline std::string_view WithoutDirectory(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace polar
