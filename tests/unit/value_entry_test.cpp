// Value entry over an in-memory console: line ends, blanks, the end of input and the order of the
// reads, writes and checks inside one prompted value.
#include "dialog/value_entry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "tests/support/memory_devices.hpp"

namespace polar {
namespace {

class ValueEntry : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }

  // Small blocks, so that lines and tokens span reads.
  void Start(std::string_view input) { devices_.emplace(input, testing::ConsoleOptions{.chunk = 3}); }
  Console& console() { return devices_->console; }

  // What is left of the input, up to its end.
  std::string Rest() {
    std::string rest;
    while (console().Peek() != Console::kEnd) {
      rest += static_cast<char>(console().Peek());
      console().Advance();
    }
    return rest;
  }
  [[nodiscard]] const std::string& Written() const { return devices_->out.Bytes(); }

 private:
  std::optional<testing::MemoryConsole> devices_;
};

TEST_F(ValueEntry, SkipLineEndsAtLfCrLfOrCrAtTheEnd) {
  const struct {
    std::string input;
    std::string rest;
  } cases[] = {
      {"abc\ndef", "def"},
      {"abc\r\ndef", "def"},
      {"\n\n", "\n"},
      {"abc\rdef\nnext", "next"},  // a CR inside a line does not end it
      {"abc\r\r\nnext", "next"},   // the byte after a lone CR is read again
      {"abc\r", ""},
      {"abc", ""},
      {"", ""},
      {std::string("ab\x1A\ncd"), ""},  // 0x1A is the end of input, and stays unread
  };
  for (const auto& c : cases) {
    Start(c.input);
    SkipLine(console());
    EXPECT_EQ(Rest(), c.rest) << c.input;
    EXPECT_EQ(console().Pending(), IoResult()) << c.input;
  }
}

TEST_F(ValueEntry, ReadNumberSkipsBlanksAcrossLinesAndLeavesTheEndingByte) {
  const struct {
    std::string input;
    Real value;
    std::string rest;
  } cases[] = {
      {"12.5 34\n", 12.5, " 34\n"},
      {"\n\n \t\r\n  -3e2  \n", -300.0, "  \n"},
      {std::string("\0\x01\x1F 7\tx", 7), 7.0, "\tx"},  // every control byte but 0x1A is a blank
      {"5\r6\n", 5.0, "\r6\n"},
      {"42", 42.0, ""},  // a number at the very end of the input
      {std::string("12\x1A"
                   "34"),
       12.0, ""},
  };
  for (const auto& c : cases) {
    Start(c.input);
    EXPECT_EQ(ReadNumber(console()), c.value) << c.input;
    EXPECT_EQ(console().Pending(), IoResult()) << c.input;
    EXPECT_EQ(Rest(), c.rest) << c.input;
  }
}

TEST(ValueEntryBlocks, ReadNumberTakesLongBlanksAndTokensAcrossBlocks) {
  // Blank lines and a token each longer than a block, the token's deciding digit far down.
  const std::string input = std::string(5000, '\n') + " \t\r\n9007199254740993." + std::string(9000, '0') + "1\tx";
  for (const std::size_t chunk : {std::size_t{4096}, std::size_t{1000}, std::size_t{7}}) {
    testing::MemoryConsole d(input, {.chunk = chunk});
    EXPECT_EQ(ReadNumber(d.console), 0x1.0000000000001p53) << chunk;
    EXPECT_EQ(d.console.Pending(), IoResult()) << chunk;
    EXPECT_EQ(d.console.Peek(), '\t') << chunk;
    EXPECT_EQ(d.in.Consumed(), std::min(input.size(), (input.size() - 2) / chunk * chunk + chunk)) << chunk;
  }
}

TEST(ValueEntryBlocks, EveryByteValueInEveryPlaceOfTheFirstEightBytes) {
  // At the block size of a file, blanks and tokens are measured eight bytes at a time: each byte
  // value (but 0x1A, the end of input) in each place of the first eight, among blanks and inside a
  // token. What is read follows from the rule alone: blanks are the bytes up to 0x20, and the
  // token runs from the first other byte to the next blank.
  for (const std::string background : {"        ", "11111111"}) {
    for (int b = 0; b <= 0xFF; ++b) {
      if (b == 0x1A) continue;
      for (std::size_t at = 0; at < 8; ++at) {
        std::string input = background;
        input[at] = static_cast<char>(b);
        input += " 1000\n";
        const auto byte = [&input](std::size_t i) { return static_cast<unsigned char>(input[i]); };
        std::size_t begin = 0;
        while (byte(begin) <= 0x20) ++begin;
        std::size_t end = begin;
        while (byte(end) > 0x20) ++end;
        const NumberResult expected = ParseNumber(std::string_view(input).substr(begin, end - begin));

        testing::MemoryConsole d(input);
        const Real value = ReadNumber(d.console);
        SCOPED_TRACE("byte " + std::to_string(b) + " at " + std::to_string(at) + " in \"" + background + "\"");
        EXPECT_EQ(d.console.Pending(), expected.valid ? IoResult() : kInvalidNumericInput);
        EXPECT_EQ(value, expected.valid ? expected.value : 0);
        EXPECT_EQ(d.console.Peek(), byte(end));
      }
    }
  }
}

TEST_F(ValueEntry, ReadNumberLeavesTheInputErrors) {
  const struct {
    std::string input;
    IoResult pending;
  } cases[] = {
      {"abc\n", kInvalidNumericInput},
      {"1,5\n", kInvalidNumericInput},
      {"", kReadBeyondEnd},
      {"  \n\t\r\n", kReadBeyondEnd},
      {std::string("\n\x1A"
                   "5\n"),
       kReadBeyondEnd},
  };
  for (const auto& c : cases) {
    Start(c.input);
    EXPECT_EQ(ReadNumber(console()), 0.0) << c.input;
    EXPECT_EQ(console().Pending(), c.pending) << c.input;
  }
}

TEST_F(ValueEntry, PromptValueWritesThePromptLineAndTakesOneValuePerLine) {
  Start("12.5 34\n\n  8\n5\r6\n7");
  EXPECT_EQ(PromptValue(console(), "first"), 12.5);
  EXPECT_EQ(PromptValue(console(), "second"), 8.0);  // the 34 went with its line
  EXPECT_EQ(PromptValue(console(), "third"), 5.0);
  EXPECT_EQ(PromptValue(console(), "fourth"), 7.0);
  console().Flush();
  EXPECT_EQ(Written(), "first\r\nsecond\r\nthird\r\nfourth\r\n");
}

TEST_F(ValueEntry, PromptValueRoundsToDoubleKeepingTheSignOfZero) {
  Start("-0\n-1e-400\n4.9e-324\n");
  const double negative_zero = PromptValue(console(), "p");
  EXPECT_EQ(negative_zero, 0.0);
  EXPECT_TRUE(std::signbit(negative_zero));
  EXPECT_TRUE(std::signbit(PromptValue(console(), "p")));
  EXPECT_EQ(PromptValue(console(), "p"), 0x1p-1074);
}

TEST_F(ValueEntry, InvalidTextRaisesAfterTheRestOfItsLineIsGone) {
  Start("12abc 7\nnext\n");
  try {
    PromptValue(console(), "p");
    FAIL() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), kInvalidNumericInput.Code());
  }
  EXPECT_EQ(Rest(), "next\n");
}

TEST_F(ValueEntry, OverflowRaisesBeforeTheRestOfTheLineIsRead) {
  Start("1e309 rest\nnext\n");
  EXPECT_THROW(PromptValue(console(), "p"), EOverflow);
  EXPECT_EQ(Rest(), " rest\nnext\n");
}

TEST_F(ValueEntry, TheEndOfInputWhereAValueIsExpectedIsAnError) {
  Start("1\n");
  EXPECT_EQ(PromptValue(console(), "p"), 1.0);
  try {
    PromptValue(console(), "p");
    FAIL() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), kReadBeyondEnd.Code());
    EXPECT_EQ(error.Message(), "Read beyond end of file");
  }
}

TEST_F(ValueEntry, AFailedPromptWriteRaisesBeforeAnythingIsRead) {
  testing::MemoryConsole full("5\n", {.terminal = true, .out_error = ENOSPC});
  EXPECT_THROW(PromptValue(full.console, "p"), EInOutError);
  EXPECT_EQ(full.in.Reads(), 0);
}

}  // namespace
}  // namespace polar
