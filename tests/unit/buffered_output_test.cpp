// The buffered text output under the console and polar-station's streams: held and passed on in
// blocks, or line by line on a terminal; the first failure kept pending, and later text still
// passed on.
#include "numtext/buffered_output.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/memory_devices.hpp"

namespace polar {
namespace {

using testing::MemorySink;

TEST(BufferedOutput, BlocksToFilesAndLinesToATerminal) {
  const std::string line(43, 'x');
  MemorySink file;
  MemorySink terminal(true);
  {
    std::vector<char> file_buffer(std::size_t{64} << 10U);
    std::vector<char> terminal_buffer(file_buffer.size());
    BufferedOutput to_file(file, file_buffer);
    BufferedOutput to_terminal(terminal, terminal_buffer);
    for (int i = 0; i < 3000; ++i) {
      for (BufferedOutput* out : {&to_file, &to_terminal}) {
        out->Write(line);
        out->EndLine(i % 2 == 0 ? "\n" : "\r\n");
      }
    }
    to_file.Flush();
    to_terminal.Flush();
  }
  // 133500 bytes: two full blocks of 64 KiB, then the rest at the flush.
  EXPECT_EQ(file.Writes(), 3);
  EXPECT_EQ(terminal.Writes(), 3000);
  EXPECT_EQ(file.Bytes(), terminal.Bytes());
  EXPECT_EQ(file.Bytes().size(), 133500U);
}

// Text built in the room after what is held, where there is room, and written where there is not:
// the device gets the very blocks that writing it all gives.
TEST(BufferedOutput, TextBuiltInPlaceGoesOutInTheSameBlocks) {
  const std::string line = "point 7\n";
  MemorySink written;
  MemorySink built;
  {
    char written_buffer[100];
    char built_buffer[100];
    BufferedOutput by_write(written, written_buffer);
    BufferedOutput in_place(built, built_buffer);
    int in_room = 0;
    for (int i = 0; i < 50; ++i) {
      by_write.Write(line);
      if (char* const room = in_place.Room(16)) {
        line.copy(room, line.size());
        in_place.Commit(room + line.size());
        ++in_room;
      } else {
        in_place.Write(line);
      }
    }
    by_write.Flush();
    in_place.Flush();
    EXPECT_GT(in_room, 0);
    EXPECT_LT(in_room, 50);
  }
  EXPECT_EQ(built.Writes(), written.Writes());
  EXPECT_EQ(built.Bytes(), written.Bytes());
}

// A line end that does not fit what is left of the buffer goes out whole with the next block.
TEST(BufferedOutput, ALineEndAtTheBuffersEndIsSplitNowhere) {
  MemorySink file;
  char buffer[8];
  BufferedOutput out(file, buffer);
  out.Write("1234567");
  out.EndLine("\r\n");
  out.Flush();
  EXPECT_EQ(file.Bytes(), "1234567\r\n");
  EXPECT_EQ(file.Writes(), 2);
}

TEST(BufferedOutput, TheFirstFailureStaysPendingAndLaterTextIsStillTried) {
  MemorySink full(true, ENOSPC, 5);
  char buffer[4096];
  BufferedOutput out(full, buffer);
  out.Write("abc");
  out.EndLine("\r\n");
  EXPECT_FALSE(out.Pending().Failed());
  out.Write("defg");
  out.EndLine("\n");
  EXPECT_EQ(out.Pending(), IoResult::OfOsError(ENOSPC));
  out.SetPending(IoResult::OfOsError(EPIPE));
  out.WriteRepeated(' ', 2);
  out.EndLine("\n");
  EXPECT_EQ(out.Pending(), IoResult::OfOsError(ENOSPC));
  EXPECT_EQ(full.Bytes(), "abc\r\n");
  EXPECT_EQ(full.Writes(), 3);
  out.DropPending();
  EXPECT_FALSE(out.Pending().Failed());
}

}  // namespace
}  // namespace polar
