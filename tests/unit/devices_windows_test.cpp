// The Windows byte devices over real handles: pipes, a file, the NUL device and no handle at all,
// each put in place as the process's standard handle.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "devices/devices.hpp"

namespace polar {
namespace {

// Puts handles in place of the standard ones for one test and restores the originals after it.
class StandardHandles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the test body installs anything, so TearDown has the real handles to put back.
    for (int i = 0; i < 3; ++i) saved_[i] = ::GetStdHandle(kWhich[i]);
  }
  void TearDown() override {
    // The originals go back first, so no standard handle is left naming a handle that the next
    // loop closes.
    for (int i = 0; i < 3; ++i) ::SetStdHandle(kWhich[i], saved_[i]);
    for (const HANDLE handle : opened_) ::CloseHandle(handle);
  }
  // Makes `handle` standard handle `number` (0 input, 1 output) and closes it after the test.
  void Install(int number, HANDLE handle) {
    ::SetStdHandle(kWhich[number], handle);
    // From here on the fixture owns the handle, so a test must not close it as well. Null is a
    // valid argument, meaning no handle at all, and leaves nothing to close.
    if (handle != nullptr) opened_.push_back(handle);
  }
  // A pipe: {reading end, writing end}.
  static std::pair<HANDLE, HANDLE> Pipe() {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    EXPECT_NE(::CreatePipe(&read_end, &write_end, nullptr, 0), 0);
    return {read_end, write_end};
  }

 private:
  static constexpr DWORD kWhich[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE saved_[3]{};
  std::vector<HANDLE> opened_;
};

TEST_F(StandardHandles, APipeIsReadToItsEndOnceItsWriterHasClosed) {
  const auto [read_end, write_end] = Pipe();
  DWORD written = 0;
  // Four bytes fit in the pipe's buffer, so this returns although nobody is reading yet.
  ASSERT_NE(::WriteFile(write_end, "12\r\n", 4, &written, nullptr), 0);
  ::CloseHandle(write_end);
  Install(0, read_end);
  FileSource in(0);
  unsigned char buffer[16];
  EXPECT_EQ(in.Read(buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "12\r\n");
  // ReadFile fails there with ERROR_BROKEN_PIPE: the end of input, not a failure.
  EXPECT_EQ(in.Read(buffer, sizeof buffer), 0);
  // The end of input is lasting: asking again gives 0 again, not an error.
  EXPECT_EQ(in.Read(buffer, sizeof buffer), 0);
}

TEST_F(StandardHandles, AWriteToAPipeWithoutReaderFailsWithWindowsNumber) {
  const auto [read_end, write_end] = Pipe();
  ::CloseHandle(read_end);
  Install(1, write_end);
  FileSink out(1);
  EXPECT_FALSE(out.IsTerminal());
  // The result is the Windows error code itself, positive, where 0 would mean success.
  EXPECT_EQ(out.Write("x", 1), ERROR_NO_DATA);
}

TEST_F(StandardHandles, WithoutAHandleEveryCallFailsAsAnInvalidHandle) {
  Install(0, nullptr);
  Install(1, nullptr);
  FileSource in(0);
  FileSink out(1);
  unsigned char buffer[4];
  // Read returns byte counts as positive numbers and 0 for the end of input, so an error comes
  // back negated: code 6 is -6 here and plain 6 from Write below.
  EXPECT_EQ(in.Read(buffer, sizeof buffer), -static_cast<long>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(out.Write("x", 1), static_cast<int>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(out.IsTerminal());
}

TEST_F(StandardHandles, OnlyACharacterDeviceIsATerminal) {
  char directory[MAX_PATH];
  char path[MAX_PATH];
  ASSERT_NE(::GetTempPathA(sizeof directory, directory), 0U);
  // With 0 as the unique number, this call also creates the file, so CREATE_ALWAYS below opens an
  // existing one and empties it.
  ASSERT_NE(::GetTempFileNameA(directory, "pol", 0, path), 0U);
  const struct {
    const char* name;
    HANDLE handle;
    bool terminal;
  } cases[] = {
      {"NUL", ::CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), true},
      {"a file", ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr),
       false},
      {"a pipe", Pipe().second, false},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.handle, INVALID_HANDLE_VALUE) << c.name;
    // Each pass replaces the previous standard output. The replaced handle stays open until
    // TearDown, and closing it there is what deletes the temporary file.
    Install(1, c.handle);
    const FileSink out(1);
    EXPECT_EQ(out.IsTerminal(), c.terminal) << c.name;
  }
}

TEST_F(StandardHandles, AFileGetsEveryByteWritten) {
  char directory[MAX_PATH];
  char path[MAX_PATH];
  ASSERT_NE(::GetTempPathA(sizeof directory, directory), 0U);
  ASSERT_NE(::GetTempFileNameA(directory, "pol", 0, path), 0U);
  // Read access lets the test check the contents through this same handle; share mode 0 rules out
  // opening the file a second time meanwhile.
  const HANDLE file =
      ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  Install(1, file);
  FileSink out(1);
  std::string text;
  // The numbered lines all differ, so a lost, repeated or misplaced piece would show in the
  // comparison.
  for (int i = 0; text.size() < 100000; ++i) text += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(out.Write(text.data(), text.size()), 0);
  // One byte of spare room: if the sink wrote too much, count would exceed the text's size and the
  // comparison would fail.
  std::string back(text.size() + 1, '\0');
  DWORD count = 0;
  // The writes left the file position at the end, so reading without this rewind would return
  // nothing.
  ASSERT_NE(::SetFilePointer(file, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  ASSERT_NE(::ReadFile(file, back.data(), static_cast<DWORD>(back.size()), &count, nullptr), 0);
  back.resize(count);
  EXPECT_EQ(back, text);
}

TEST(ModuleName, IsTheRunningProgramsFileNameWithoutItsDirectory) {
  // The path passed in names another program on purpose: the result must come from the running
  // process, not from the argument.
  EXPECT_EQ(ModuleName("C:\\elsewhere\\other.exe"), "polar_unit_tests.exe");
}

}  // namespace
}  // namespace polar
