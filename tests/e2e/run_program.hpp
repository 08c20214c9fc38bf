// Runs the built program as its users meet it: bytes on standard input, standard output on a pipe,
// a file, a full device or a closed pipe, either side possibly in non-blocking mode and not ready,
// and its exit status.
#pragma once

#include <string>
#include <vector>

namespace polar::e2e {

enum class Output {
  kPipe,                 // a pipe the test reads
  kFile,                 // a regular file, read back after the run
  kFullDevice,           // /dev/full: every write fails with ENOSPC
  kClosedPipe,           // a pipe whose reading end is closed before the run
  kClosedFd,             // descriptor 1 not open at all
  kFullNonBlockingPipe,  // a pipe in non-blocking mode, full at the start; the test drains it only
                         // after a while (below) and keeps what follows its own filling
};

enum class Input {
  kFile,                 // the bytes, from a regular file
  kPipe,                 // the bytes, written to a pipe that is then closed
  kDirectory,            // a directory: every read fails
  kClosedFd,             // descriptor 0 not open at all
  kLateNonBlockingPipe,  // a pipe in non-blocking mode, empty at the start; the bytes are written
                         // only after a while (below), then the pipe is closed
};

// The while that the two non-blocking pipes keep the program waiting is 200 ms from the start, or
// 3 s under memcheck, whose own start-up takes about a second.

// No file-size limit for the run.
inline constexpr long kNoLimit = -1;

struct RunResult {
  std::string out;  // standard output's bytes (empty where they cannot be read back)
  std::string err;  // standard error's bytes
  int status = -1;  // the exit status, or -1 when the process did not exit normally
  int signal = 0;   // the signal that ended it, if one did
};

// The programs under test: the dialog, and polar-station, which takes arguments.
enum class Program {
  kPolar,
  kStation,
};

// Runs the program once. `file_size_limit` is the limit in bytes (RLIMIT_FSIZE, as ulimit -f sets
// it) that the run starts under.
RunResult RunPolar(const std::string& input, Output output = Output::kPipe, Input from = Input::kFile,
                   long file_size_limit = kNoLimit);
// Runs polar-station once with `args` after its name, in the same way.
RunResult RunStation(const std::vector<std::string>& args, const std::string& input, Output output = Output::kPipe,
                     Input from = Input::kFile, long file_size_limit = kNoLimit);

// How a child process starts the program, worked out before the fork so that the child has only to
// exec it: the built program (through its emulator, in a build for another processor) or, when
// POLAR_E2E_MEMCHECK is set, its dynamically linked build under
// memcheck, which then ends with status 99 on any memory error or leak (its log in $TMPDIR); or,
// when POLAR_E2E_PLATFORM names another platform, the program that POLAR_E2E_PROGRAM names (or
// POLAR_E2E_STATION_PROGRAM, polar-station's) started by the launcher POLAR_E2E_LAUNCHER names:
// polar.exe under wine (see tests/windows/wine-run.in), or polar.js under node.
class PolarCommand {
 public:
  explicit PolarCommand(Program program = Program::kPolar, const std::vector<std::string>& args = {});
  // Replaces the calling process with the program. Allocates nothing and takes no lock, so it is
  // fit for a forked child.
  [[noreturn]] void Exec() const;

 private:
  std::string program_;    // the program under test, ProgramFile()
  std::string launcher_;   // what starts it (an emulator, wine), empty to exec it directly
  bool memcheck_ = false;  // under memcheck instead
  std::string log_option_;
  std::vector<std::string> words_;  // the command line, all of it
  std::vector<char*> argv_;         // words_ as exec takes them
};

// Where the program under test runs: natively, or through a launcher, the Windows program under
// wine or the WebAssembly one under node (POLAR_E2E_PLATFORM, "windows" or "node"). Its failures
// may carry that platform's error numbers, and a case with no meaning there says so and is
// skipped.
enum class Platform {
  kNative,
  kWindows,
  kNode,
};
Platform ForeignPlatform();
bool OnWindows();
bool OnNode();

// The program's file name as its failure report names it.
std::string ModuleName();

// The file of the program under test, as the runs start it: the built program, its dynamically
// linked build under memcheck, or the other platform's; or polar-station's, empty when a run on
// another platform was not given it.
std::string ProgramFile(Program program = Program::kPolar);

// Whether the runs are under memcheck, which takes descriptors and writes files of its own: a case
// that leaves a standard slot free or forbids every file write says so and is skipped there. (Its
// x87 emulation has only double precision; every run's output is the same there since the writer's
// integer shortcut.)
bool UnderMemcheck();

}  // namespace polar::e2e
