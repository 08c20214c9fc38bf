#include "tests/e2e/run_program.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace polar::e2e {

namespace {

std::string TempPath(const char* tag) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/polar-e2e-" + tag + "-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return path;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) throw std::runtime_error("cannot write " + path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0) throw std::runtime_error("write failed");
    done += static_cast<std::size_t>(count);
  }
  ::close(fd);
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

std::string ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return {};
  std::string bytes = ReadAll(fd);
  ::close(fd);
  return bytes;
}

void SetNonBlocking(int fd) {
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) throw std::runtime_error("fcntl failed");
}

constexpr char kFiller = '#';

// Puts `fd`, a pipe's writing end, in non-blocking mode and fills the pipe up; returns the number of
// bytes it took. Big pieces first, then single bytes for any room left in a partly filled page.
std::size_t FillPipe(int fd) {
  SetNonBlocking(fd);
  std::size_t total = 0;
  const std::string piece(4096, kFiller);
  for (const std::size_t size : {piece.size(), std::size_t{1}}) {
    ssize_t count = 0;
    while ((count = ::write(fd, piece.data(), size)) > 0) total += static_cast<std::size_t>(count);
    if (errno != EAGAIN) throw std::runtime_error("cannot fill the pipe");
  }
  return total;
}

void WaitWhileNotReady() {
  std::this_thread::sleep_for(std::chrono::milliseconds(UnderMemcheck() ? 3000 : 200));
}

// Gives `signal` its default action again, in a forked child.
void RestoreDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

bool UnderMemcheck() {
  return std::getenv("POLAR_E2E_MEMCHECK") != nullptr;
}

Platform ForeignPlatform() {
  const char* platform = std::getenv("POLAR_E2E_PLATFORM");
  const std::string_view name = platform != nullptr ? platform : "";
  if (name == "windows") return Platform::kWindows;
  if (name == "node") return Platform::kNode;
  return Platform::kNative;
}

bool OnWindows() {
  return ForeignPlatform() == Platform::kWindows;
}

bool OnNode() {
  return ForeignPlatform() == Platform::kNode;
}

std::string ModuleName() {
  switch (ForeignPlatform()) {
    case Platform::kWindows: return "polar.exe";
    case Platform::kNode: return "polar.js";
    case Platform::kNative: break;
  }
  return "polar";
}

std::string ProgramFile(Program program) {
  if (ForeignPlatform() != Platform::kNative) {
    const char* file = std::getenv(program == Program::kStation ? "POLAR_E2E_STATION_PROGRAM" : "POLAR_E2E_PROGRAM");
    return file != nullptr ? file : "";
  }
  if (program == Program::kStation) return UnderMemcheck() ? POLAR_STATION_SHARED_BINARY : POLAR_STATION_BINARY;
  return UnderMemcheck() ? POLAR_SHARED_BINARY : POLAR_BINARY;
}

PolarCommand::PolarCommand(Program program, const std::vector<std::string>& args) : program_(ProgramFile(program)) {
#ifdef POLAR_EMULATOR
  launcher_ = POLAR_EMULATOR;  // a program built for another processor
#endif
  if (ForeignPlatform() != Platform::kNative) {
    const char* launcher = std::getenv("POLAR_E2E_LAUNCHER");
    launcher_ = launcher != nullptr ? launcher : "";
  } else if (UnderMemcheck()) {
    memcheck_ = true;
    const char* dir = std::getenv("TMPDIR");
    log_option_ = std::string("--log-file=") + (dir != nullptr ? dir : "/tmp") + "/polar-memcheck.%p.log";
  }
  if (memcheck_) {
    words_ = {"valgrind", "-q", "--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=definite,indirect",
              log_option_};
  } else if (!launcher_.empty()) {
    words_ = {launcher_};
  }
  words_.push_back(program_);
  words_.insert(words_.end(), args.begin(), args.end());
  for (std::string& word : words_) argv_.push_back(word.data());
  argv_.push_back(nullptr);
}

void PolarCommand::Exec() const {
  if (memcheck_) {
    ::execv(POLAR_VALGRIND, argv_.data());
  } else if (launcher_.empty()) {
    ::execv(program_.c_str(), argv_.data());
  } else {
    ::execvp(launcher_.c_str(), argv_.data());
  }
  ::_exit(127);
}

namespace {

// What a run's standard streams are made of, set up before the fork: the files, and the pipes with
// both ends open but for a closed pipe's reading end.
struct Streams {
  Output output;
  Input from;
  std::string in_path;   // the input's bytes, for Input::kFile
  std::string out_path;  // the file for Output::kFile
  int out_pipe[2] = {-1, -1};
  int in_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};  // standard error on a pipe, where a file-size limit does not reach
  std::size_t filler = 0;      // the bytes that fill a full pipe before the run
  bool out_pipe_read = false;  // standard output on a pipe the test reads
  bool in_pipe_used = false;   // standard input from a pipe the test writes
};

// The first stage: the files and pipes of the run.
Streams PrepareStreams(const std::string& input, Output output, Input from) {
  Streams s{output, from, TempPath("in"), TempPath("out")};
  WriteFile(s.in_path, input);
  if (::pipe(s.err_pipe) != 0) throw std::runtime_error("pipe failed");
  s.out_pipe_read = output == Output::kPipe || output == Output::kFullNonBlockingPipe;
  s.in_pipe_used = from == Input::kPipe || from == Input::kLateNonBlockingPipe;
  if ((s.out_pipe_read || output == Output::kClosedPipe) && ::pipe(s.out_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (output == Output::kClosedPipe) {
    ::close(s.out_pipe[0]);
    s.out_pipe[0] = -1;
  }
  // Non-blocking mode belongs to the open end of the pipe, which the child then shares.
  if (output == Output::kFullNonBlockingPipe) s.filler = FillPipe(s.out_pipe[1]);
  if (s.in_pipe_used && ::pipe(s.in_pipe) != 0) throw std::runtime_error("pipe failed");
  if (from == Input::kLateNonBlockingPipe) SetNonBlocking(s.in_pipe[0]);
  return s;
}

// The second stage, in the child from the fork to the exec: system calls on what was made before
// the fork (the paths, the pipes, the command), nothing that allocates or takes a lock, as a forked
// child of a process that might have other threads must.
[[noreturn]] void RedirectAndExec(const Streams& s, long file_size_limit, const PolarCommand& command) {
  int in_fd = -1;
  switch (s.from) {
    case Input::kFile: in_fd = ::open(s.in_path.c_str(), O_RDONLY); break;
    case Input::kPipe:
    case Input::kLateNonBlockingPipe: in_fd = s.in_pipe[0]; break;
    case Input::kDirectory: in_fd = ::open("/", O_RDONLY | O_DIRECTORY); break;
    case Input::kClosedFd: break;
  }
  int out_fd = -1;
  switch (s.output) {
    case Output::kPipe:
    case Output::kClosedPipe:
    case Output::kFullNonBlockingPipe: out_fd = s.out_pipe[1]; break;
    case Output::kFile: out_fd = ::open(s.out_path.c_str(), O_WRONLY | O_TRUNC); break;
    case Output::kFullDevice: out_fd = ::open("/dev/full", O_WRONLY); break;
    case Output::kClosedFd: break;
  }
  const int err_fd = s.err_pipe[1];
  // Move everything above the standard descriptors first, so that no dup2 clobbers a source.
  in_fd = in_fd >= 0 ? ::fcntl(in_fd, F_DUPFD, 10) : -1;
  out_fd = out_fd >= 0 ? ::fcntl(out_fd, F_DUPFD, 10) : -1;
  const int err_high = ::fcntl(err_fd, F_DUPFD, 10);
  if (in_fd >= 0)
    ::dup2(in_fd, 0);
  else
    ::close(0);
  if (out_fd >= 0)
    ::dup2(out_fd, 1);
  else
    ::close(1);
  ::dup2(err_high, 2);
  ::closefrom(3);
  if (file_size_limit != kNoLimit) {
    const rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The test harness may ignore these; the program must not rely on inheriting that.
  RestoreDefaultAction(SIGPIPE);
  RestoreDefaultAction(SIGXFSZ);
  command.Exec();
}

// The last stage, in the parent: the input written where it goes through a pipe, then what the run
// left on its standard output and error, its exit status, and the files removed.
RunResult Collect(Streams& s, pid_t pid, const std::string& input) {
  RunResult result;
  if (s.in_pipe_used) {
    ::close(s.in_pipe[0]);
    if (s.from == Input::kLateNonBlockingPipe) WaitWhileNotReady();
    // Small inputs fit in the pipe's buffer; a reader that stopped early makes the rest EPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    std::size_t done = 0;
    while (done < input.size()) {
      const ssize_t count = ::write(s.in_pipe[1], input.data() + done, input.size() - done);
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    ::close(s.in_pipe[1]);
  }
  if (s.out_pipe_read || s.output == Output::kClosedPipe) ::close(s.out_pipe[1]);
  if (s.out_pipe_read) {
    if (s.output == Output::kFullNonBlockingPipe) WaitWhileNotReady();
    result.out = ReadAll(s.out_pipe[0]);
    ::close(s.out_pipe[0]);
    if (result.out.find_first_not_of(kFiller) < s.filler) throw std::runtime_error("the filler came back changed");
    result.out.erase(0, s.filler);
  }
  ::close(s.err_pipe[1]);
  result.err = ReadAll(s.err_pipe[0]);
  ::close(s.err_pipe[0]);
  int wait_status = 0;
  while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
  if (s.output == Output::kFile) result.out = ReadFile(s.out_path);
  ::unlink(s.in_path.c_str());
  ::unlink(s.out_path.c_str());
  return result;
}

}  // namespace

namespace {

RunResult Run(const PolarCommand& command, const std::string& input, Output output, Input from, long file_size_limit) {
  Streams streams = PrepareStreams(input, output, from);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) RedirectAndExec(streams, file_size_limit, command);
  return Collect(streams, pid, input);
}

}  // namespace

RunResult RunPolar(const std::string& input, Output output, Input from, long file_size_limit) {
  return Run(PolarCommand(), input, output, from, file_size_limit);
}

RunResult RunStation(const std::vector<std::string>& args, const std::string& input, Output output, Input from,
                     long file_size_limit) {
  return Run(PolarCommand(Program::kStation, args), input, output, from, file_size_limit);
}

}  // namespace polar::e2e
