// The failure report, asserted whole.
#include "dialog/failure_report.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/memory_devices.hpp"

namespace polar {
namespace {

std::string Report(const Exception& error, std::string_view module = "polar") {
  char buffer[kFailureReportCapacity];
  return {buffer, FormatFailureReport(error, module, buffer)};
}

TEST(FailureReport, ThreeCrLfLinesForEveryClassAndMessage) {
  const struct {
    std::string actual;
    std::string expected;
  } cases[] = {
      {Report(EInOutError(kInvalidNumericInput, 0x1234ABCD)),
       "Exception EInOutError in module polar at 1234ABCD.\r\nInvalid numeric input.\r\n\r\n"},
      {Report(EInOutError(kReadBeyondEnd, 0x42)),
       "Exception EInOutError in module polar at 00000042.\r\nRead beyond end of file.\r\n\r\n"},
      {Report(EInOutError(IoResult::OfCode(101), 0)),
       "Exception EInOutError in module polar at 00000000.\r\nDisk full.\r\n\r\n"},
      {Report(EInOutError(IoResult::OfCode(2), 0xFFFFFFFF)),
       "Exception EInOutError in module polar at FFFFFFFF.\r\nFile not found.\r\n\r\n"},
      {Report(EInOutError(IoResult::OfCode(3), 1)),
       "Exception EInOutError in module polar at 00000001.\r\nInvalid filename.\r\n\r\n"},
      {Report(EInOutError(IoResult::OfCode(4), 1)),
       "Exception EInOutError in module polar at 00000001.\r\nToo many open files.\r\n\r\n"},
      {Report(EInOutError(IoResult::OfCode(5), 1)),
       "Exception EInOutError in module polar at 00000001.\r\nFile access denied.\r\n\r\n"},
      // A system error of no row of the table keeps its own number (32: EPIPE on Linux).
      {Report(EInOutError(IoResult::OfOsError(32), 1)),
       "Exception EInOutError in module polar at 00000001.\r\nI/O error 32.\r\n\r\n"},
      {Report(EInOutError(IoResult::OfOsError(-7), 1)),
       "Exception EInOutError in module polar at 00000001.\r\nI/O error -7.\r\n\r\n"},
      {Report(EZeroDivide(0xABCDEF)),
       "Exception EZeroDivide in module polar at 00ABCDEF.\r\nFloating point division by zero.\r\n\r\n"},
      {Report(EInvalidOp(0x10)),
       "Exception EInvalidOp in module polar at 00000010.\r\nInvalid floating point operation.\r\n\r\n"},
      {Report(EOverflow(0x10)), "Exception EOverflow in module polar at 00000010.\r\nFloating point overflow.\r\n\r\n"},
      // A message that already ends with a point gets no second one; an empty one gets none.
      {Report(Exception("Stopped.", 0x10)), "Exception Exception in module polar at 00000010.\r\nStopped.\r\n\r\n"},
      {Report(Exception("", 0x10)), "Exception Exception in module polar at 00000010.\r\n\r\n\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FailureReport, AnOverlongModuleNameIsCutButTheReportStaysWhole) {
  const std::string name(5000, 'p');
  const std::string report = Report(EOverflow(0x10), name);
  const std::string tail = " at 00000010.\r\nFloating point overflow.\r\n\r\n";
  ASSERT_GT(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
  EXPECT_EQ(report.rfind("Exception EOverflow in module ppp", 0), 0U);
  EXPECT_LE(report.size(), kFailureReportCapacity);
}

TEST(FailureReport, HeldOutputGoesFirstEvenWhenItsWriteFails) {
  const struct {
    int out_error;
    std::string out;
  } cases[] = {{0, "held\r\n"}, {EPIPE, ""}};
  for (const auto& c : cases) {
    testing::MemoryConsole d({}, {.out_error = c.out_error});
    d.console.Write("held");
    d.console.WriteLineEnd();
    WriteFailureReport(d.console, EOverflow(0x20), "polar");
    EXPECT_EQ(d.out.Bytes(), c.out);
    EXPECT_EQ(d.out.Writes(), 1);
    EXPECT_EQ(d.err.Bytes(), "Exception EOverflow in module polar at 00000020.\r\nFloating point overflow.\r\n\r\n");
    EXPECT_EQ(d.err.Writes(), 1);
  }
}

}  // namespace
}  // namespace polar
