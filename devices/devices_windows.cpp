// The byte devices on Windows: the standard handles and the files opened by name, through ReadFile
// and WriteFile; the running program's file name, and where its image starts. The only place of
// the Windows program that calls the Windows API.
#include <windows.h>

#include <cstdint>

#include "devices/devices.hpp"

// The linker's symbol for the image base, where the loaded executable's headers begin.
extern "C" const char __ImageBase;  // NOLINT(bugprone-reserved-identifier)

namespace polar {

namespace {

// The standard handle numbered as the descriptors are elsewhere: 0 input, 1 output, 2 error; null
// where the process was started without it.
HANDLE StandardHandle(int number) {
  const DWORD which = number == 0 ? STD_INPUT_HANDLE : number == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  const HANDLE handle = ::GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// One call moves at most this much; larger requests are split.
constexpr std::size_t kLargestTransfer = 1U << 30U;

// Reads from, or writes all of, a handle: the one loop of the standard handles and of the named
// files alike.
long ReadHandle(HANDLE handle, unsigned char* buffer, std::size_t capacity) {
  if (handle == nullptr) return -static_cast<long>(ERROR_INVALID_HANDLE);
  DWORD count = 0;
  const auto wanted = static_cast<DWORD>(capacity < kLargestTransfer ? capacity : kLargestTransfer);
  if (::ReadFile(handle, buffer, wanted, &count, nullptr) != 0) return static_cast<long>(count);
  const DWORD error = ::GetLastError();
  // The writing end of a pipe was closed: that is the end of the input, not a failure.
  if (error == ERROR_BROKEN_PIPE) return 0;
  return -static_cast<long>(error);
}

int WriteHandle(HANDLE handle, const char* data, std::size_t size) {
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  while (size > 0) {
    const auto piece = static_cast<DWORD>(size < kLargestTransfer ? size : kLargestTransfer);
    DWORD count = 0;
    if (::WriteFile(handle, data, piece, &count, nullptr) == 0) return static_cast<int>(::GetLastError());
    // A device that takes nothing without saying why would be written to for ever.
    if (count == 0) return ERROR_WRITE_FAULT;
    data += count;
    size -= count;
  }
  return 0;
}

// A character device: the console, or NUL. Files and pipes are not.
bool IsCharacterDevice(HANDLE handle) {
  return handle != nullptr && ::GetFileType(handle) == FILE_TYPE_CHAR;
}

// Opens `path` for `access`, as `disposition` says; the handle, or null with the error number in
// `error`. Others may read and write the file meanwhile, as on POSIX systems. A directory is
// refused as access denied, as any file the user may not open: `directory` tells it apart.
std::intptr_t OpenNamed(const char* path, DWORD access, DWORD disposition, int& error, bool& directory) {
  const HANDLE handle = ::CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return reinterpret_cast<std::intptr_t>(handle);
  error = static_cast<int>(::GetLastError());
  const DWORD attributes = ::GetFileAttributesA(path);
  directory = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
              (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return 0;
}

HANDLE AsHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

long FileSource::Read(unsigned char* buffer, std::size_t capacity) {
  return ReadHandle(StandardHandle(fd_), buffer, capacity);
}

FileSink::FileSink(int fd) : fd_(fd), terminal_(IsCharacterDevice(StandardHandle(fd))) {}

int FileSink::Write(const char* data, std::size_t size) {
  return WriteHandle(StandardHandle(fd_), data, size);
}

NamedFileSource::NamedFileSource(const char* path)
    : handle_(OpenNamed(path, GENERIC_READ, OPEN_EXISTING, error_, directory_)) {}

NamedFileSource::~NamedFileSource() {
  if (handle_ != 0) ::CloseHandle(AsHandle(handle_));
}

long NamedFileSource::Read(unsigned char* buffer, std::size_t capacity) {
  return ReadHandle(AsHandle(handle_), buffer, capacity);
}

NamedFileSink::NamedFileSink(const char* path)
    : handle_(OpenNamed(path, GENERIC_WRITE, CREATE_ALWAYS, error_, directory_)),
      terminal_(IsCharacterDevice(AsHandle(handle_))) {}

NamedFileSink::~NamedFileSink() {
  if (handle_ != 0) ::CloseHandle(AsHandle(handle_));
}

int NamedFileSink::Write(const char* data, std::size_t size) {
  return WriteHandle(AsHandle(handle_), data, size);
}

std::string_view ModuleName(const char* argv0) {
  static char path[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  std::string_view name = argv0 != nullptr ? argv0 : "";
  if (length > 0 && length < sizeof path) name = {path, length};
  const std::size_t separator = name.find_last_of("\\/");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::uint32_t ImageOffset(const void* address) {
  const auto start = reinterpret_cast<std::uintptr_t>(&__ImageBase);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - start);
}

}  // namespace polar
