// Any input drives a whole dialog in memory: the run ends with status 0 or 1, a failure has its
// three well-formed report lines, and standard output always follows the dialog's structure.
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>

#include "dialog/program.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/support/dialog_text.hpp"
#include "tests/support/memory_devices.hpp"

namespace {

using polar::testing::Check;

// Whether `out` is a prefix of some complete run's output, whatever its two result numbers.
bool FollowsTheDialog(const std::string& out) {
  using polar::testing::Line;
  std::string head = polar::testing::DialogThroughPrompt(10);
  for (int i = 0; i < 5; ++i) head += Line();
  head += Line("Wspolrzedne szukanego punktu:");
  const std::size_t common = std::min(out.size(), head.size());
  if (out.compare(0, common, head, 0, common) != 0) return false;
  if (out.size() <= head.size()) return true;
  // The two result lines and the end, matched as a whole or as a prefix of it. A number is
  // padded with blanks on the left to 7 characters, or longer and unpadded, or in the exponent
  // form; the infinities and NaN have texts of their own.
  static const std::string number =
      "((?=[ 0-9.-]{7}m) *-?(0|[1-9][0-9]*)\\.[0-9]{3}"
      "|(?=[0-9.-]{8})-?[1-9][0-9]*\\.[0-9]{3}"
      "|[ -][1-9]\\.[0-9]E\\+[0-9]{4}"
      "|   [+-]Inf|    Nan)";
  static const std::regex whole("X = " + number + "m\r\nY = " + number +
                                "m(\r\n){7}\\*Nacisnij Enter, aby wyjsc z programu\\*");
  const std::string rest = out.substr(head.size());
  if (std::regex_match(rest, whole)) return true;
  // A failure may cut the result block after any of its statements.
  static const std::regex cut("(X = " + number + "m\r\n(Y = " + number + "m((\r\n){0,7}))?)?");
  return std::regex_match(rest, cut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  polar::testing::MemoryConsole d(std::string_view(reinterpret_cast<const char*>(data), size), {.chunk = 7});
  const int status = polar::RunProgram(d.console, "polar");
  Check(status == 0 || status == 1, "an exit status other than 0 and 1");
  Check(FollowsTheDialog(d.out.Bytes()), "standard output leaves the dialog's structure");
  if (status == 0) {
    Check(d.err.Bytes().empty(), "a normal end writes to standard error");
  } else {
    static const std::regex report(
        "Exception E(InOutError|Overflow|InvalidOp|ZeroDivide) in module polar at [0-9A-F]{8}\\.\r\n"
        "[A-Za-z/ 0-9]+\\.\r\n\r\n");
    Check(std::regex_match(d.err.Bytes(), report), "a malformed failure report");
  }
  return 0;
}
