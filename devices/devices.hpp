// The floor below everything: the byte devices (the process's standard handles, files opened by
// name, or memory for a run in memory: the page's, polar-station's RunInMemory) and what the
// programs know of their platform (the running program's file name, where its image starts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace polar {

// Both kinds of device wait as long as it takes: a handle that is not ready yet (one left in
// non-blocking mode by the program that started us, say) or a call interrupted by a signal is
// waited for and retried, never reported. Only a real failure or the end of input comes back.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer`. Returns the number read, 0 at the end of input,
  // or minus the operating system's error number when the read fails.
  virtual long Read(unsigned char* buffer, std::size_t capacity) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `size` bytes. Returns 0, or the operating system's error number of the failure;
  // what went out before a failure stays written.
  virtual int Write(const char* data, std::size_t size) = 0;
  // Whether the device is a terminal (a character device): text is then passed on line by line.
  [[nodiscard]] virtual bool IsTerminal() const = 0;
};

// A standard handle of the process, by its file descriptor.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  long Read(unsigned char* buffer, std::size_t capacity) override;

 private:
  int fd_;
};

class FileSink final : public ByteSink {
 public:
  explicit FileSink(int fd);
  int Write(const char* data, std::size_t size) override;
  [[nodiscard]] bool IsTerminal() const override { return terminal_; }

 private:
  int fd_;
  bool terminal_;
};

// A file opened by its name, for reading: an input named on the command line. Error() is 0, or the
// operating system's error number when the file could not be opened; the file is closed with the
// object. A directory is not opened: IsDirectory() then says so on every system alike, where each
// has its own number for it (Windows none of its own: access denied).
class NamedFileSource final : public ByteSource {
 public:
  explicit NamedFileSource(const char* path);
  NamedFileSource(const NamedFileSource&) = delete;
  NamedFileSource& operator=(const NamedFileSource&) = delete;
  ~NamedFileSource() override;
  [[nodiscard]] int Error() const { return error_; }
  [[nodiscard]] bool IsDirectory() const { return directory_; }
  long Read(unsigned char* buffer, std::size_t capacity) override;

 private:
  int error_ = 0;           // set while handle_ is opened, so declared first
  bool directory_ = false;  // likewise
  std::intptr_t handle_;    // the descriptor, or the Windows handle
};

// A file opened by its name for writing, created if need be and emptied: a report named on the
// command line. Error() and IsDirectory() as for NamedFileSource.
class NamedFileSink final : public ByteSink {
 public:
  explicit NamedFileSink(const char* path);
  NamedFileSink(const NamedFileSink&) = delete;
  NamedFileSink& operator=(const NamedFileSink&) = delete;
  ~NamedFileSink() override;
  [[nodiscard]] int Error() const { return error_; }
  [[nodiscard]] bool IsDirectory() const { return directory_; }
  int Write(const char* data, std::size_t size) override;
  [[nodiscard]] bool IsTerminal() const override { return terminal_; }

 private:
  int error_ = 0;
  bool directory_ = false;
  std::intptr_t handle_;
  bool terminal_ = false;
};

// Bytes in memory as a source: `bytes` (which must outlive it) in reads as large as asked, then the
// end of input. For a run in memory: a page's input, an input of polar-station in a test.
class BytesSource final : public ByteSource {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  long Read(unsigned char* buffer, std::size_t capacity) override {
    const std::size_t count = capacity < bytes_.size() ? capacity : bytes_.size();
    bytes_.copy(reinterpret_cast<char*>(buffer), count);
    bytes_.remove_prefix(count);
    return static_cast<long>(count);
  }

 private:
  std::string_view bytes_;
};

// A sink that appends every write to a string, and never fails; no terminal.
class AppendingSink final : public ByteSink {
 public:
  explicit AppendingSink(std::string& bytes) : bytes_(bytes) {}
  int Write(const char* data, std::size_t size) override {
    bytes_.append(data, size);
    return 0;
  }
  [[nodiscard]] bool IsTerminal() const override { return false; }

 private:
  std::string& bytes_;
};

// The running program's file name without its directory, as the system gives it; `argv0` where it
// gives none.
std::string_view ModuleName(const char* argv0);

// The offset of a code address into the loaded program image, as the failure report shows it (the
// run-time layer's errors carry it as their place). Where the image starts is the platform's
// knowledge: each platform file defines this.
std::uint32_t ImageOffset(const void* address);

}  // namespace polar
