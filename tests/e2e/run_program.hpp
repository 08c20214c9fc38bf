// Runs the built program as its users meet it: bytes on standard input, standard output on a pipe,
// a file, a full device or a closed pipe, and its exit status.
#pragma once

#include <string>

namespace polar::e2e {

enum class Output {
  kPipe,        // a pipe the test reads
  kFile,        // a regular file, read back after the run
  kFullDevice,  // /dev/full: every write fails with ENOSPC
  kClosedPipe,  // a pipe whose reading end is closed before the run
  kClosedFd,    // descriptor 1 not open at all
};

enum class Input {
  kFile,       // the bytes, from a regular file
  kPipe,       // the bytes, written to a pipe that is then closed
  kDirectory,  // a directory: every read fails
  kClosedFd,   // descriptor 0 not open at all
};

struct RunResult {
  std::string out;  // standard output's bytes (empty where they cannot be read back)
  std::string err;  // standard error's bytes
  int status = -1;  // the exit status, or -1 when the process did not exit normally
  int signal = 0;   // the signal that ended it, if one did
};

RunResult RunPolar(const std::string& input, Output output = Output::kPipe, Input from = Input::kFile);

// Replaces the calling (child) process with the program; when POLAR_E2E_MEMCHECK is set, with its
// dynamically linked build under memcheck, which then ends with status 99 on any memory error or
// leak (its log in $TMPDIR); when POLAR_E2E_WINDOWS_EXE names polar.exe, with that program started
// by the launcher POLAR_E2E_LAUNCHER names (wine, see tests/windows/wine-run.in).
[[noreturn]] void ExecPolar();

// Whether the program under test is the Windows one. Its failures carry Windows' error numbers, and
// a case with no meaning there says so and is skipped.
bool OnWindows();

// The program's file name as its failure report names it.
std::string ModuleName();

// Whether the runs are under memcheck. Its x87 emulation has only double precision, so a test
// whose output depends on the extended format says so and is skipped there.
bool UnderMemcheck();

// The status memcheck ends a run with when it found an error.
inline constexpr int kMemcheckErrorStatus = 99;

}  // namespace polar::e2e
