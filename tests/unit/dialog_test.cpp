// Whole dialogs in memory: what is on the screen when the program reads, and how a run ends.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/program.hpp"
#include "tests/support/dialog_text.hpp"
#include "tests/support/expect_report.hpp"
#include "tests/support/memory_devices.hpp"

namespace polar {
namespace {

using testing::CompleteRun;
using testing::DialogThroughPrompt;
using testing::MemorySink;

// A keyboard: hands out one line per read, and notes what the screen showed when each read began.
class Keyboard final : public ByteSource {
 public:
  Keyboard(std::vector<std::string> lines, const MemorySink& screen) : lines_(std::move(lines)), screen_(screen) {}

  long Read(unsigned char* buffer, std::size_t capacity) override {
    seen_.push_back(screen_.Bytes());
    if (next_ == lines_.size()) return 0;
    const std::string& line = lines_[next_++];
    const std::size_t count = std::min(capacity, line.size());
    std::copy_n(line.data(), count, buffer);
    return static_cast<long>(count);
  }
  [[nodiscard]] const std::vector<std::string>& Seen() const { return seen_; }

 private:
  std::vector<std::string> lines_;
  const MemorySink& screen_;
  std::size_t next_ = 0;
  std::vector<std::string> seen_;
};

const std::string kExampleOutput = CompleteRun("X = 1000.000m", "Y = 1100.000m");

TEST(Dialog, OnATerminalEveryPromptIsShownBeforeItsValueIsRead) {
  MemorySink screen(/*terminal=*/true);
  MemorySink err;
  Keyboard keyboard({"1000\n", "1000\n", "1100\n", "1100\n", "0\n", "900\n", "1100\n", "100\n", "50\n", "100\n", "\n"},
                    screen);
  Console console(keyboard, screen, err);
  EXPECT_EQ(RunProgram(console, "polar"), 0);
  ASSERT_EQ(keyboard.Seen().size(), 11U);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(keyboard.Seen()[static_cast<std::size_t>(i)], DialogThroughPrompt(i + 1));
  EXPECT_EQ(keyboard.Seen()[10], kExampleOutput);  // the closing prompt, too, before the final wait
  EXPECT_EQ(screen.Bytes(), kExampleOutput);
  EXPECT_EQ(err.Bytes(), "");
}

TEST(Dialog, ToAFileTheWholeRunGoesOutInAFewWrites) {
  testing::MemoryConsole d(testing::kExampleInput);
  EXPECT_EQ(RunProgram(d.console, "polar"), 0);
  EXPECT_EQ(d.out.Bytes(), kExampleOutput);
  EXPECT_LE(d.out.Writes(), 2);  // the two flushes that end the result block and the closing prompt
}

TEST(Dialog, AFailureEndsTheRunWithStatusOneAndTheReport) {
  testing::MemoryConsole d("abc\n1000\n");
  EXPECT_EQ(RunProgram(d.console, "polar"), 1);
  EXPECT_EQ(d.out.Bytes(), DialogThroughPrompt(1));
  testing::ExpectReport(d.err.Bytes(), "EInOutError", "Invalid numeric input");
}

// The value a run ends at, as the page marks it: value entry fails at the value it reads, a
// computation at the last value read before it.
TEST(Dialog, ARunTellsTheValueItEndedAt) {
  struct Case {
    std::string_view input;
    int status;
    int value_at;
  };
  const Case kCases[] = {
      {"abc\n", 1, 1},                                                       // not a number
      {"1000\n1e309\n", 1, 2},                                               // beyond the double range
      {"1000\n1000\n1000\n1000\n0\n", 1, 4},                                 // A on the station
      {"1000\n1000\n1100\n1100\n0\n900\n1100\n100\n50\n", 1, 10},            // no distance
      {"1e308\n0\n1e308\n100\n100\n1e308\n-100\n300\n0\n1e308\n\n", 1, 10},  // the new point overflows
      {testing::kExampleInput, 0, 10},
  };
  for (const Case& c : kCases) {
    testing::MemoryConsole d(c.input);
    SurveyValues values;
    int value_at = -1;
    const int status = RunProgram(d.console, "polar", values, value_at);
    EXPECT_EQ((std::pair{status, value_at}), (std::pair{c.status, c.value_at})) << c.input;
  }
}

}  // namespace
}  // namespace polar
