// Value entry over an in-memory console: line ends, blanks, the end of input and the order of the
// reads, writes and checks inside one prompted value.
#include "dialog/value_entry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "tests/support/memory_devices.hpp"

namespace polar {
namespace {

using testing::MemorySink;
using testing::MemorySource;

class ValueEntry : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }

  void Start(std::string_view input) {
    in_.emplace(input, 3);  // small blocks, so that lines and tokens span reads
    console_.emplace(*in_, out_, err_);
  }
  Console& console() { return *console_; }

  // What is left of the input, up to its end.
  std::string Rest() {
    std::string rest;
    while (console_->Peek() != Console::kEnd) {
      rest += static_cast<char>(console_->Peek());
      console_->Advance();
    }
    return rest;
  }

  MemorySink out_;
  MemorySink err_;

 private:
  std::optional<MemorySource> in_;
  std::optional<Console> console_;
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
    EXPECT_EQ(console().Pending(), 0) << c.input;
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
    EXPECT_EQ(console().Pending(), 0) << c.input;
    EXPECT_EQ(Rest(), c.rest) << c.input;
  }
}

TEST_F(ValueEntry, ReadNumberLeavesTheInputErrors) {
  const struct {
    std::string input;
    int pending;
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
  EXPECT_EQ(out_.Bytes(), "first\r\nsecond\r\nthird\r\nfourth\r\n");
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
    EXPECT_EQ(error.Code(), kInvalidNumericInput);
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
    EXPECT_EQ(error.Code(), kReadBeyondEnd);
    EXPECT_EQ(error.Message(), "Read beyond end of file");
  }
}

TEST_F(ValueEntry, AFailedPromptWriteRaisesBeforeAnythingIsRead) {
  MemorySource in("5\n");
  MemorySink full(/*terminal=*/true, ENOSPC);
  Console console(in, full, err_);
  EXPECT_THROW(PromptValue(console, "p"), EInOutError);
  EXPECT_EQ(in.Reads(), 0);
}

}  // namespace
}  // namespace polar
