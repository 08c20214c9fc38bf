// The console files: when held output reaches the device, how input is read ahead, and how
// failures are left pending.
#include "dialog/console.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "rtl/errors.hpp"
#include "tests/support/memory_devices.hpp"

namespace polar {
namespace {

using testing::MemoryConsole;

// The operating system's number for a full disk.
#ifdef _WIN32
constexpr int kDiskFull = ERROR_DISK_FULL;
#else
constexpr int kDiskFull = ENOSPC;
#endif

TEST(ConsoleOutput, TerminalGetsEachLineAndEachFlushAtOnce) {
  MemoryConsole d({}, {.terminal = true});
  d.console.Write("Podaj");
  EXPECT_EQ(d.out.Bytes(), "");
  d.console.WriteLineEnd();
  EXPECT_EQ(d.out.Bytes(), "Podaj\r\n");
  d.console.Write("Y = ");
  d.console.Write("1.000m");
  d.console.Flush();
  EXPECT_EQ(d.out.Bytes(), "Podaj\r\nY = 1.000m");
  EXPECT_EQ(d.out.Writes(), 2);
}

TEST(ConsoleOutput, FileOrPipeIsWrittenInLargePieces) {
  MemoryConsole d;
  for (int i = 0; i < 30; ++i) {
    d.console.Write("a line of the dialog");
    d.console.WriteLineEnd();
  }
  EXPECT_EQ(d.out.Writes(), 0);
  d.console.WriteRepeated(' ', 10000);  // more than the buffer holds
  d.console.Flush();
  EXPECT_EQ(d.out.Bytes().size(), 30 * 22 + 10000U);
  EXPECT_EQ(d.out.Bytes().substr(0, 22), "a line of the dialog\r\n");
  EXPECT_LE(d.out.Writes(), 4);
}

TEST(ConsoleOutput, FailedWriteIsPendingAndTheFirstCodeIsKept) {
  MemoryConsole d({}, {.terminal = true, .out_error = kDiskFull});
  d.console.Write("x");
  EXPECT_EQ(d.console.Pending(), IoResult());  // held, not yet written
  d.console.WriteLineEnd();
  EXPECT_EQ(d.console.Pending(), IoResult::OfOsError(kDiskFull));
  d.console.SetPending(kInvalidNumericInput);
  EXPECT_EQ(d.console.Pending().Code(), 101);
  d.console.DropPending();
  EXPECT_EQ(d.console.Pending(), IoResult());
}

TEST(ConsoleInput, ReadsInBlocksWithOneByteOfLookAhead) {
  MemoryConsole d("12 34\n", {.chunk = 4});
  Console& console = d.console;
  std::string seen;
  while (console.Peek() != Console::kEnd) {
    EXPECT_EQ(console.Peek(), console.Peek());  // looking does not take
    seen += static_cast<char>(console.Peek());
    console.Advance();
  }
  EXPECT_EQ(seen, "12 34\n");
  EXPECT_EQ(d.in.Reads(), 3);  // two blocks of up to 4 bytes and the end, not a read per byte
  EXPECT_EQ(console.Peek(), Console::kEnd);
  EXPECT_EQ(d.in.Reads(), 3);  // the end lasts without reading again
}

TEST(ConsoleInput, CtrlZIsTheEndAndIsNeverTaken) {
  MemoryConsole d(
      std::string("7\x1A"
                  "8\n"));
  Console& console = d.console;
  EXPECT_EQ(console.Peek(), '7');
  console.Advance();
  EXPECT_EQ(console.Peek(), Console::kEnd);
  EXPECT_EQ(console.Peek(), Console::kEnd);
  EXPECT_EQ(d.in.Consumed(), 4U);
  EXPECT_EQ(console.Pending(), IoResult());
}

TEST(ConsoleInput, BufferedBytesAreTakenInBulkUpToTheEnd) {
  MemoryConsole d(std::string("abcdef\x1A"
                              "gh"),
                  {.chunk = 4});
  Console& console = d.console;
  EXPECT_EQ(console.Buffered(), "abcd");
  console.Take(3);
  EXPECT_EQ(console.Peek(), 'd');
  EXPECT_EQ(console.Buffered(), "d");
  console.Take(1);
  EXPECT_EQ(console.Buffered(), "ef");  // the next block stops before the 0x1A byte
  console.Take(2);
  EXPECT_EQ(console.Buffered(), "");
  EXPECT_EQ(console.Peek(), Console::kEnd);
  EXPECT_EQ(console.Buffered(), "");
  EXPECT_EQ(d.in.Reads(), 2);  // nothing behind the 0x1A byte is read
}

TEST(ConsoleInput, FailedReadIsPendingAndEndsTheInput) {
  MemoryConsole d("5", {.in_error = EISDIR});
  Console& console = d.console;
  EXPECT_EQ(console.Peek(), '5');
  console.Advance();
  EXPECT_EQ(console.Peek(), Console::kEnd);
  EXPECT_EQ(console.Pending(), IoResult::OfOsError(EISDIR));
}

TEST(InputOutputCheck, RaisesThePendingCodeOnceAndClearsIt) {
  MemoryConsole d;
  EXPECT_NO_THROW(CheckInOut(d.console));
  d.console.SetPending(kReadBeyondEnd);
  try {
    CheckInOut(d.console);
    FAIL() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), kReadBeyondEnd.Code());
    EXPECT_EQ(error.Message(), "Read beyond end of file");
  }
  EXPECT_NO_THROW(CheckInOut(d.console));
}

}  // namespace
}  // namespace polar
