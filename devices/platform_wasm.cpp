// WebAssembly under node, its files node's own (emscripten's NODERAWFS): a descriptor that is not
// ready is tried again after a while, a terminal is a character device as node sees it, the program
// is its .js file, and a place is an offset into the module's code.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <string_view>

#include "devices/devices.hpp"
#include "devices/platform.hpp"

// What node's file system knows of one of its standard descriptors, which emscripten's file layer
// cannot stat (it stats them by an empty path): whether it is a character device. False outside
// node, where there are no such descriptors.
// (The bodies are JavaScript, which clang-format would take for C++.)
// clang-format off
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables,modernize-use-trailing-return-type)
EM_JS(int, NodeIsCharacterDevice, (int fd), {
  if (typeof process != "object" || typeof require != "function") return 0;
  try {
    return require("fs").fstatSync(fd).isCharacterDevice() ? 1 : 0;
  } catch (error) {
    return 0;
  }
});

// Blocks the thread for a millisecond: emscripten's file layer has no poll for node's descriptors.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables,modernize-use-trailing-return-type)
EM_JS(void, SleepOneMillisecond, (), { Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 1); });
// clang-format on

namespace polar {

// Not ready yet: tried again a millisecond later.
int WaitUntilReady(int /*fd*/, Readiness /*readiness*/) {
  SleepOneMillisecond();
  return 0;
}

bool IsTerminalDescriptor(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0) return S_ISCHR(status.st_mode);
  return fd <= 2 && NodeIsCharacterDevice(fd) != 0;
}

// Node gives the script's path as the program's name.
std::string_view ModuleName(const char* argv0) {
  return WithoutDirectory(argv0 != nullptr ? argv0 : "");
}

// The caller's return address is already a place in the module: the offset of the call in its
// binary, which the engine's stack trace gives (emscripten's offset converter).
std::uint32_t ImageOffset(const void* address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
}

}  // namespace polar
