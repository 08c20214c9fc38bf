// The built program, run with bytes on its standard input: exact standard output, standard error
// and exit status.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/run_program.hpp"
#include "tests/support/dialog_text.hpp"
#include "tests/support/expect_report.hpp"

namespace polar::e2e {
namespace {

using testing::CompleteRun;
using testing::DialogThroughPrompt;
using testing::ExpectReport;
using testing::kExampleInput;
using testing::Line;

const std::string kExampleOutput = CompleteRun("X = 1000.000m", "Y = 1100.000m");

TEST(CompleteRun, WritesEveryStepByteForByte) {
  const RunResult run = RunPolar(std::string(kExampleInput));
  EXPECT_EQ(run.out, kExampleOutput);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);

  // The same bytes seen line by line, independently of how the expectation above is built.
  EXPECT_EQ(run.out.size(), 613U);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = run.out.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(run.out.substr(start, end - start));
  }
  lines.push_back(run.out.substr(start));
  ASSERT_EQ(lines.size(), 30U);  // 29 line ends
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 29);
  for (const int empty : {3, 6, 8, 11, 13, 16, 17, 18, 19, 20, 24, 25, 26, 27, 28, 29}) {
    EXPECT_EQ(lines[static_cast<std::size_t>(empty - 1)], "") << "line " << empty;
  }
  EXPECT_EQ(lines[13].back(), ' ');  // the ninth prompt ends with a blank
  EXPECT_EQ(lines[20], "Wspolrzedne szukanego punktu:");
  EXPECT_EQ(lines[21], "X = 1000.000m");
  EXPECT_EQ(lines[22], "Y = 1100.000m");
  EXPECT_EQ(lines[29], "*Nacisnij Enter, aby wyjsc z programu*");
}

TEST(CompleteRun, SameBytesOnAFileAPipeAndFromAPipe) {
  EXPECT_EQ(RunPolar(std::string(kExampleInput), Output::kFile).out, kExampleOutput);
  EXPECT_EQ(RunPolar(std::string(kExampleInput), Output::kPipe, Input::kPipe).out, kExampleOutput);
}

TEST(CompleteRun, WaitsForNonBlockingStreamsThatAreNotReady) {
  // The program that starts polar may hand it pipes in non-blocking mode.
  const struct {
    const char* name;
    Output output;
    Input from;
  } cases[] = {
      {"standard input empty at the start", Output::kPipe, Input::kLateNonBlockingPipe},
      {"standard output full when the result is written", Output::kFullNonBlockingPipe, Input::kFile},
  };
  for (const auto& c : cases) {
    const RunResult run = RunPolar(std::string(kExampleInput), c.output, c.from);
    EXPECT_EQ(run.out, kExampleOutput) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(run.status, 0) << c.name;
  }
}

TEST(CompleteRun, InputLayoutVariants) {
  struct Case {
    const char* name;
    std::string input;
  };
  const Case cases[] = {
      {"LF line ends, no Enter at the end: the final wait returns at the end of input",
       "1000\n1000\n1100\n1100\n0\n900\n1100\n100\n50\n100"},
      {"CR LF line ends and text typed before the final Enter",
       "1000\r\n1000\r\n1100\r\n1100\r\n0\r\n900\r\n1100\r\n100\r\n50\r\n100\r\nbye\r\n"},
      {"blank lines and blanks before numbers, rest of each line discarded",
       "\n\n  1000\n\t\n1000 junk\n1100\n \r\n1100\n0\n900\n1100\n100\n50\n100 200 300\n"},
      {"a 0x1A byte after the last value ends the input",
       "1000\n1000\n1100\n1100\n0\n900\n1100\n100\n50\n100\x1A\nignored"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunPolar(c.input);
    EXPECT_EQ(run.out, kExampleOutput) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(run.status, 0) << c.name;
  }
}

TEST(CompleteRun, WorkedSurveys) {
  const struct {
    const char* name;
    std::string input;
    const char* x_line;
    const char* y_line;
  } cases[] = {
      {"a grid of millions of metres",
       "5000\n3000\n5412.37\n3188.25\n12.3456\n4791.6\n3620.55\n105.7105\n187.6543\n256.789\n", "X = 4743.420m",
       "Y = 2989.632m"},
      {"orientation constants either side of the full turn", "1000\n1000\n1100\n1000\n0\n900\n1100\n150\n50\n100\n",
       "X = 1070.711m", "Y = 1070.711m"},
      {"reference points due +Y and due -Y of the station", "1000\n1000\n1000\n1100\n0\n1000\n900\n200\n0\n100\n",
       "X = 1000.000m", "Y = 1100.000m"},
      {"a reference point due -X and a negative distance", "1000\n1000\n900\n1000\n100\n1100\n1100\n350\n0\n-100\n",
       "X = 1000.000m", "Y = 900.000m"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunPolar(c.input);
    EXPECT_EQ(run.out, CompleteRun(c.x_line, c.y_line)) << c.name;
    EXPECT_EQ(run.status, 0) << c.name;
  }
}

TEST(CompleteRun, StationValueWithZeroDistanceComesBackExactly) {
  const RunResult run = RunPolar("1000\n5800123.4565\n1100\n1100\n0\n900\n1100\n100\n50\n0\n\n");
  EXPECT_EQ(run.out, CompleteRun("X = 1000.000m", "Y = 5800123.457m"));
  EXPECT_EQ(run.status, 0);
}

// Where the image of the program `file` starts once loaded, by the file's own headers and before
// any relocation: for ELF the first loaded segment, less its place in the file (0 for a
// position-independent program); for PE its ImageBase. Nothing for another kind of file.
std::optional<std::uint64_t> ImageStart(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto read = [&bytes](std::size_t at, auto value) -> std::optional<decltype(value)> {
    if (at > bytes.size() || bytes.size() - at < sizeof value) return std::nullopt;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
  };
  if (bytes.starts_with("\x7F"
                        "ELF")) {
    const auto header = read(0, Elf64_Ehdr{});
    if (!header || header->e_ident[EI_CLASS] != ELFCLASS64) return std::nullopt;
    std::optional<std::uint64_t> start;
    for (std::size_t i = 0; i < header->e_phnum; ++i) {
      const auto segment = read(header->e_phoff + i * header->e_phentsize, Elf64_Phdr{});
      if (!segment) return std::nullopt;
      if (segment->p_type == PT_LOAD && (!start || segment->p_vaddr - segment->p_offset < *start)) {
        start = segment->p_vaddr - segment->p_offset;
      }
    }
    return start;
  }
  if (bytes.starts_with("MZ")) {
    const auto pe = read(0x3C, std::uint32_t{});  // where the PE signature is
    if (!pe || bytes.compare(*pe, 4, std::string("PE\0\0", 4)) != 0) return std::nullopt;
    const std::size_t optional_header = *pe + 4 + 20;
    const auto magic = read(optional_header, std::uint16_t{});
    if (magic == 0x20B) return read(optional_header + 24, std::uint64_t{});  // PE32+
    if (magic == 0x10B) {
      if (const auto base = read(optional_header + 28, std::uint32_t{})) return *base;
    }
  }
  return std::nullopt;
}

// The functions of a program file as nm lists them, at their addresses before any relocation.
class ProgramFunctions {
 public:
  // Reads them; Failed() tells why when it cannot.
  explicit ProgramFunctions(const std::string& file) {
    const std::string command = std::string(POLAR_NM) + " --defined-only -S '" + file + "' 2>&1";
    FILE* const pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
      failure_ = "cannot start " + command;
      return;
    }
    std::string listing;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) listing.append(buffer, count);
    const int status = ::pclose(pipe);
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) Add(line);
    if (status != 0 || functions_.empty()) failure_ = command + " lists no functions: " + listing.substr(0, 400);
  }

  [[nodiscard]] const std::string& Failed() const { return failure_; }

  // The function whose code holds the byte at `address`, or "" if none does.
  [[nodiscard]] std::string At(std::uint64_t address) const {
    const Function* found = nullptr;
    for (const Function& f : functions_) {
      if (f.address <= address && (found == nullptr || f.address > found->address)) found = &f;
    }
    // Where nm gives sizes (ELF, not PE) the function must also reach that far.
    if (found == nullptr || (found->size != 0 && address >= found->address + found->size)) return "";
    return found->name;
  }

 private:
  struct Function {
    std::uint64_t address;
    std::uint64_t size;  // 0 where unknown
    std::string name;
  };

  // One line: the address, the size where known, the type letter and the name.
  void Add(const std::string& line) {
    std::istringstream fields(line);
    std::vector<std::string> field;
    for (std::string f; fields >> f;) field.push_back(f);
    if (field.size() != 3 && field.size() != 4) return;
    const std::string& type = field[field.size() - 2];
    // Code, global or local, or weak: an inline function that a build kept out of line.
    if (type != "T" && type != "t" && type != "W" && type != "w") return;
    const std::uint64_t size = field.size() == 4 ? std::stoull(field[1], nullptr, 16) : 0;
    functions_.push_back({std::stoull(field[0], nullptr, 16), size, field.back()});
  }

  std::vector<Function> functions_;
  std::string failure_;
};

// The place a report gives is the offset of the failing statement into the loaded image, whatever
// address the image was loaded at: added to the image start the file's headers give, it lies in
// the function that holds the statement. A failure at the first value is raised in PromptValue (by
// its check after the read, or by its store), which may have a cold part of its own; the check is
// inline, and a build that keeps it out of line places the failure in CheckInOut itself.
TEST(FailureReport, ThePlaceLiesInTheFunctionThatFailed) {
  if (std::string_view(POLAR_NM).empty()) GTEST_SKIP() << "no nm to read the program's symbols with";
  const std::optional<std::uint64_t> image_start = ImageStart(ProgramFile());
  if (!image_start) GTEST_SKIP() << ProgramFile() << " is neither a 64-bit ELF file nor a PE file";
  const ProgramFunctions functions(ProgramFile());
  if (!functions.Failed().empty()) GTEST_SKIP() << functions.Failed();
  constexpr std::string_view kPromptValue = "_ZN5polar11PromptValue";
  constexpr std::string_view kCheckInOut = "_ZN5polar10CheckInOut";
  const struct {
    const char* input;
    const char* class_name;
    const char* message;
    std::string_view out_of_line;  // the inline function it may lie in instead
  } cases[] = {
      {"abc\n", "EInOutError", "Invalid numeric input", kCheckInOut},
      {"1e309\n", "EOverflow", "Floating point overflow", kPromptValue},
  };
  for (const auto& c : cases) {
    const RunResult run = RunPolar(c.input);
    const std::optional<std::uint32_t> place = ExpectReport(run.err, c.class_name, c.message, ModuleName());
    if (!place) continue;
    const std::string function = functions.At(*image_start + *place);
    EXPECT_TRUE(function.starts_with(kPromptValue) || function.starts_with(c.out_of_line))
        << c.class_name << " at " << std::hex << *place << ": in \"" << function << "\"";
  }
}

struct FailureCase {
  const char* name;
  std::string input;
  Output output;
  Input from;
  std::string out;  // standard output, where it can be read back
  std::string class_name;
  std::string message;
  long file_size_limit = kNoLimit;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class FailingRun : public ::testing::TestWithParam<FailureCase> {};

// Why a case without one of the standard descriptors has no meaning under node.
constexpr const char* kNodeOpensClosedStreams =
    "node opens /dev/null on a standard descriptor that it finds closed, before the program starts";

// What differs on another platform, by case: the message of that platform's own error number for
// the failure, or why the case has no meaning there.
struct ElsewhereInstead {
  Platform platform;
  const char* name;
  const char* message;
  const char* no_meaning;
};
constexpr ElsewhereInstead kElsewhere[] = {
    // Wine reports a write to a pipe without a reader as ERROR_PIPE_NOT_CONNECTED, 233; Windows
    // itself as ERROR_NO_DATA, 232.
    {Platform::kWindows, "StdoutClosedPipe", "I/O error 233", nullptr},
    // No standard output handle at all: ERROR_INVALID_HANDLE. (Wine gives a write to /dev/full
    // ERROR_DISK_FULL, "Disk full" as on Linux.)
    {Platform::kWindows, "StdoutNotOpen", "I/O error 6", nullptr},
    {Platform::kWindows, "StdinNotOpen", nullptr,
     "wine opens the current directory as a file of its own, which takes the free descriptor 0 and becomes the "
     "standard input handle; a missing handle is shown by StdoutNotOpen"},
    {Platform::kWindows, "StdinADirectory", nullptr,
     "a Windows program cannot be given a directory as its standard input"},
    // Windows has no file-size limit; under ulimit -f wine itself dies of SIGXFSZ.
    {Platform::kWindows, "StdoutFileLimitZero", nullptr, "Windows has no file-size limit"},
    {Platform::kWindows, "StdoutFileLimitInTheDialog", nullptr, "Windows has no file-size limit"},
    {Platform::kWindows, "StdoutFileLimitAtTheClosingPrompt", nullptr, "Windows has no file-size limit"},
    // Under node the error numbers are WebAssembly's own (WASI's): EPIPE 64, EISDIR 31, EFBIG 22.
    {Platform::kNode, "StdoutClosedPipe", "I/O error 64", nullptr},
    {Platform::kNode, "StdinADirectory", "I/O error 31", nullptr},
    {Platform::kNode, "StdoutFileLimitZero", "I/O error 22", nullptr},
    {Platform::kNode, "StdoutFileLimitInTheDialog", "I/O error 22", nullptr},
    {Platform::kNode, "StdoutFileLimitAtTheClosingPrompt", "I/O error 22", nullptr},
    {Platform::kNode, "StdoutNotOpen", nullptr, kNodeOpensClosedStreams},
    {Platform::kNode, "StdinNotOpen", nullptr, kNodeOpensClosedStreams},
};

const ElsewhereInstead* DifferenceElsewhere(const std::string& name) {
  for (const ElsewhereInstead& difference : kElsewhere) {
    if (difference.platform == ForeignPlatform() && name == difference.name) return &difference;
  }
  return nullptr;
}

TEST_P(FailingRun, StopsWithTheWholeReportAndStatusOne) {
  const FailureCase& c = GetParam();
  if (UnderMemcheck() && (c.output == Output::kClosedFd || c.from == Input::kClosedFd)) {
    GTEST_SKIP() << "memcheck opens descriptors of its own, which take the free standard slot";
  }
  if (UnderMemcheck() && c.file_size_limit == 0) {
    GTEST_SKIP() << "memcheck writes files of its own at start-up, which a limit of 0 forbids";
  }
  std::string message = c.message;
  if (const ElsewhereInstead* difference = DifferenceElsewhere(c.name)) {
    if (difference->no_meaning != nullptr) GTEST_SKIP() << difference->no_meaning;
    message = difference->message;
  }
  const RunResult run = RunPolar(c.input, c.output, c.from, c.file_size_limit);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, c.out);
  ExpectReport(run.err, c.class_name, message, ModuleName());
}

const std::string kTenValues = "1000\n1000\n1100\n1100\n0\n900\n1100\n100\n50\n100\n";

// To a file the output goes out in two writes: the first 561 bytes at the result's flush, the last
// 52 at the closing prompt's. The write that reaches a file-size limit goes out up to the limit and
// its retry fails with EFBIG (27), so the file keeps exactly the bytes below the limit; with the
// limit at 600 the run fails only at the closing prompt.
std::string FirstBytesOfTheRun(std::size_t count) {
  return kExampleOutput.substr(0, count);
}

INSTANTIATE_TEST_SUITE_P(
    Program, FailingRun,
    ::testing::Values(
        FailureCase{"TextAtTheFirstPrompt", "abc\n1000\n", Output::kPipe, Input::kFile, DialogThroughPrompt(1),
                    "EInOutError", "Invalid numeric input"},
        FailureCase{"TextAtTheTenthPrompt", "1000\n1000\n1100\n1100\n0\n900\n1100\n100\n50\n1,5\n\n", Output::kPipe,
                    Input::kFile, DialogThroughPrompt(10), "EInOutError", "Invalid numeric input"},
        FailureCase{"EmptyInput", "", Output::kPipe, Input::kFile, DialogThroughPrompt(1), "EInOutError",
                    "Read beyond end of file"},
        FailureCase{"TruncatedInput", "1000\n1000\n1100\n1100\n0\n", Output::kFile, Input::kPipe,
                    DialogThroughPrompt(6), "EInOutError", "Read beyond end of file"},
        FailureCase{"TruncatedLateInput", "1000\n1000\n", Output::kPipe, Input::kLateNonBlockingPipe,
                    DialogThroughPrompt(3), "EInOutError", "Read beyond end of file"},
        FailureCase{"CtrlZBeforeTheLastValue",
                    "1000\n1000\n1100\n1100\n0\n900\n1100\n100\n50\n\x1A"
                    "100\n",
                    Output::kPipe, Input::kFile, DialogThroughPrompt(10), "EInOutError", "Read beyond end of file"},
        FailureCase{"ValueBeyondTheDoubleRange", "1e309\n", Output::kPipe, Input::kFile, DialogThroughPrompt(1),
                    "EOverflow", "Floating point overflow"},
        FailureCase{"CoordinateDifferenceOverflows", "-1.5e308\n0\n1.5e308\n0\n", Output::kPipe, Input::kFile,
                    DialogThroughPrompt(4) + Line(), "EOverflow", "Floating point overflow"},
        FailureCase{"ReferencePointOnTheStation", "1000\n1000\n1000\n1000\n", Output::kPipe, Input::kFile,
                    DialogThroughPrompt(4) + Line(), "EInvalidOp", "Invalid floating point operation"},
        FailureCase{"NewPointBeyondTheDoubleRange", "1.5e308\n0\n1.6e308\n0\n0\n1.5e308\n1\n100\n0\n1e308\n",
                    Output::kPipe, Input::kFile, DialogThroughPrompt(10) + Line() + Line() + Line() + Line() + Line(),
                    "EOverflow", "Floating point overflow"},
        FailureCase{"StdoutFullDevice", kTenValues, Output::kFullDevice, Input::kFile, "", "EInOutError", "Disk full"},
        // A character device that is no terminal is written to line by line all the same: the first
        // prompt fails before anything is read, and the end of input is never reached.
        FailureCase{"StdoutFullDeviceAndNoInput", "", Output::kFullDevice, Input::kFile, "", "EInOutError",
                    "Disk full"},
        FailureCase{"StdoutClosedPipe", kTenValues, Output::kClosedPipe, Input::kFile, "", "EInOutError",
                    "I/O error 32"},
        FailureCase{"StdoutNotOpen", kTenValues, Output::kClosedFd, Input::kFile, "", "EInOutError", "I/O error 9"},
        FailureCase{"StdinNotOpen", kTenValues, Output::kPipe, Input::kClosedFd, DialogThroughPrompt(1), "EInOutError",
                    "I/O error 9"},
        FailureCase{"StdinADirectory", kTenValues, Output::kPipe, Input::kDirectory, DialogThroughPrompt(1),
                    "EInOutError", "I/O error 21"},
        FailureCase{"StdoutFileLimitZero", std::string(kExampleInput), Output::kFile, Input::kFile, "", "EInOutError",
                    "I/O error 27", 0},
        FailureCase{"StdoutFileLimitInTheDialog", std::string(kExampleInput), Output::kFile, Input::kFile,
                    FirstBytesOfTheRun(100), "EInOutError", "I/O error 27", 100},
        FailureCase{"StdoutFileLimitAtTheClosingPrompt", std::string(kExampleInput), Output::kFile, Input::kFile,
                    FirstBytesOfTheRun(600), "EInOutError", "I/O error 27", 600}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace polar::e2e
