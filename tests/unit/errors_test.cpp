// The I/O result codes: which operating system errors take a code of the message table, and the
// message every code is reported with.
#include "rtl/errors.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "dialog/console.hpp"
#include "tests/support/memory_devices.hpp"

namespace polar {
namespace {

using testing::MemoryConsole;

struct OsError {
  int errnum;
  int code;  // kOwnNumber: the error's own number, with the message "I/O error N"
  std::string_view message;
};
constexpr int kOwnNumber = -1;

// Every system error that takes a code of the table, and beside them some that keep their own.
constexpr OsError kOsErrors[] = {
#ifdef _WIN32
    // Windows' numbers, as GetLastError gives them.
    {ERROR_FILE_NOT_FOUND, 2, "File not found"},
    {ERROR_PATH_NOT_FOUND, 3, "Invalid filename"},
    {ERROR_TOO_MANY_OPEN_FILES, 4, "Too many open files"},
    {ERROR_ACCESS_DENIED, 5, "File access denied"},
    {ERROR_HANDLE_DISK_FULL, 101, "Disk full"},
    {ERROR_DISK_FULL, 101, "Disk full"},
    {ERROR_NO_DATA, 232, "I/O error 232"},      // a write to a closed pipe
    {ERROR_INVALID_HANDLE, 6, "I/O error 6"},   // no standard handle
    {ERROR_BROKEN_PIPE, 109, "I/O error 109"},  // (a read there is the end of input instead)
    // Numbers that are also table codes keep their own message.
    {ERROR_TOO_MANY_SEMAPHORES, 100, "I/O error 100"},
    {ERROR_EXCL_SEM_ALREADY_OWNED, 101, "I/O error 101"},
    {ERROR_SEM_USER_LIMIT, 106, "I/O error 106"},
#else
    {ENOENT, 2, "File not found"},
    {EMFILE, 4, "Too many open files"},
    {EACCES, 5, "File access denied"},
    {EPERM, 5, "File access denied"},
    {ENOSPC, 101, "Disk full"},
    // The rest keep their own number, which differs between Linux and WebAssembly (EPIPE is 32 on
    // the one, 64 on the other).
    // The system's table of open files is full, not the process's: no match in the table.
    {ENFILE, kOwnNumber, {}},
    {EPIPE, kOwnNumber, {}},
    {EBADF, kOwnNumber, {}},
    {EISDIR, kOwnNumber, {}},
    // Numbers that are also table codes on Linux keep their own message: EIO is 5, ENETUNREACH 101.
    {EIO, kOwnNumber, {}},
    {ENETUNREACH, kOwnNumber, {}},
#endif
};

TEST(InputOutputCheck, OperatingSystemErrorsGetTheirCodeAndMessage) {
  for (const auto& c : kOsErrors) {
    MemoryConsole d;
    d.console.SetPending(IoResult::OfOsError(c.errnum));
    try {
      CheckInOut(d.console);
      ADD_FAILURE() << "no error raised for " << c.errnum;
    } catch (const EInOutError& error) {
      const int code = c.code == kOwnNumber ? c.errnum : c.code;
      EXPECT_EQ(error.Code(), code) << c.errnum;
      EXPECT_EQ(error.Message(), c.code == kOwnNumber ? "I/O error " + std::to_string(code) : std::string(c.message))
          << c.errnum;
    }
  }
}

// Every error the list above does not name keeps its own number, as "I/O error N": a match added
// to the table by mistake shows here.
TEST(InputOutputCheck, EveryOtherOperatingSystemErrorKeepsItsOwnNumber) {
#ifdef _WIN32
  constexpr int kLast = 16000;  // past every system error code Windows defines
#else
  constexpr int kLast = 4095;  // past every errno value
#endif
  for (int errnum = 1; errnum <= kLast; ++errnum) {
    bool listed = false;
    for (const auto& c : kOsErrors) listed = listed || c.errnum == errnum;
    if (listed) continue;
    const IoResult result = IoResult::OfOsError(errnum);
    char buffer[32];
    EXPECT_EQ(result.Code(), errnum);
    EXPECT_EQ(result.Message(buffer), "I/O error " + std::to_string(errnum));
  }
}

}  // namespace
}  // namespace polar
