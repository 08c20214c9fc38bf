// polar-station's output: held and passed on in large blocks, or line by line on a terminal; the
// first failure kept pending, and nothing written after it.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "station/output.hpp"
#include "tests/support/memory_devices.hpp"

namespace polar::station {
namespace {

using testing::MemorySink;

TEST(StationOutput, BlocksToFilesAndLinesToATerminal) {
  const std::string line(43, 'x');
  MemorySink file;
  MemorySink terminal(true);
  {
    OutputStream to_file(file);
    OutputStream to_terminal(terminal);
    for (int i = 0; i < 3000; ++i) {
      for (OutputStream* out : {&to_file, &to_terminal}) {
        out->Write(line);
        out->EndLine();
      }
    }
    to_file.Flush();
    to_terminal.Flush();
  }
  // 132000 bytes: two full blocks of 64 KiB, then the rest at the flush.
  EXPECT_EQ(file.Writes(), 3);
  EXPECT_EQ(terminal.Writes(), 3000);
  EXPECT_EQ(file.Bytes(), terminal.Bytes());
  EXPECT_EQ(file.Bytes().size(), 132000U);
}

TEST(StationOutput, TheFirstFailureStaysPendingAndNothingGoesOutAfterIt) {
  MemorySink full(true, ENOSPC, 5);
  OutputStream out(full);
  out.Write("abc");
  out.EndLine("\r\n");
  EXPECT_FALSE(out.Pending().Failed());
  out.Write("defg");
  out.EndLine();
  EXPECT_EQ(out.Pending(), IoResult::OfOsError(ENOSPC));
  out.WriteRepeated(' ', 2);
  out.EndLine();
  EXPECT_EQ(out.Pending(), IoResult::OfOsError(ENOSPC));
  EXPECT_EQ(full.Bytes(), "abc\r\n");
  EXPECT_EQ(full.Writes(), 2);
}

}  // namespace
}  // namespace polar::station
