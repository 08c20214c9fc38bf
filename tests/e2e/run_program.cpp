#include "tests/e2e/run_program.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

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

}  // namespace

bool UnderMemcheck() {
  return std::getenv("POLAR_E2E_MEMCHECK") != nullptr;
}

void ExecPolar() {
  if (UnderMemcheck()) {
    const char* dir = std::getenv("TMPDIR");
    const std::string log = std::string("--log-file=") + (dir != nullptr ? dir : "/tmp") + "/polar-memcheck.%p.log";
    ::execlp("valgrind", "valgrind", "-q", "--error-exitcode=99", "--leak-check=full",
             "--errors-for-leak-kinds=definite,indirect", log.c_str(), POLAR_SHARED_BINARY,
             static_cast<char*>(nullptr));
  } else {
#ifdef POLAR_EMULATOR
    ::execlp(POLAR_EMULATOR, POLAR_EMULATOR, POLAR_BINARY, static_cast<char*>(nullptr));
#else
    ::execl(POLAR_BINARY, POLAR_BINARY, static_cast<char*>(nullptr));
#endif
  }
  ::_exit(127);
}

RunResult RunPolar(const std::string& input, Output output, Input from) {
  const std::string in_path = TempPath("in");
  const std::string out_path = TempPath("out");
  const std::string err_path = TempPath("err");
  WriteFile(in_path, input);

  int out_pipe[2] = {-1, -1};
  int in_pipe[2] = {-1, -1};
  if ((output == Output::kPipe || output == Output::kClosedPipe) && ::pipe(out_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (output == Output::kClosedPipe) {
    ::close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  if (from == Input::kPipe && ::pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child: only async-signal-safe calls from here to exec.
    int in_fd = -1;
    switch (from) {
      case Input::kFile: in_fd = ::open(in_path.c_str(), O_RDONLY); break;
      case Input::kPipe: in_fd = in_pipe[0]; break;
      case Input::kDirectory: in_fd = ::open("/", O_RDONLY | O_DIRECTORY); break;
      case Input::kClosedFd: break;
    }
    int out_fd = -1;
    switch (output) {
      case Output::kPipe:
      case Output::kClosedPipe: out_fd = out_pipe[1]; break;
      case Output::kFile: out_fd = ::open(out_path.c_str(), O_WRONLY | O_TRUNC); break;
      case Output::kFullDevice: out_fd = ::open("/dev/full", O_WRONLY); break;
      case Output::kClosedFd: break;
    }
    const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_TRUNC);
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
    // The test harness may ignore SIGPIPE; the program must not rely on inheriting that.
    ::signal(SIGPIPE, SIG_DFL);
    ExecPolar();
  }

  RunResult result;
  if (from == Input::kPipe) {
    ::close(in_pipe[0]);
    // Small inputs fit in the pipe's buffer; a reader that stopped early makes the rest EPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    std::size_t done = 0;
    while (done < input.size()) {
      const ssize_t count = ::write(in_pipe[1], input.data() + done, input.size() - done);
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    ::close(in_pipe[1]);
  }
  if (output == Output::kPipe || output == Output::kClosedPipe) ::close(out_pipe[1]);
  if (output == Output::kPipe) {
    result.out = ReadAll(out_pipe[0]);
    ::close(out_pipe[0]);
  }
  int wait_status = 0;
  while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
  if (output == Output::kFile) result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  ::unlink(in_path.c_str());
  ::unlink(out_path.c_str());
  ::unlink(err_path.c_str());
  return result;
}

}  // namespace polar::e2e
