// The programs on a terminal: every prompt of the dialog must be on the screen before it waits for
// the answer, so the test answers each one only once it has seen it; polar-station's points and
// reports, on one screen, come station by station.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/e2e/run_program.hpp"
#include "tests/support/dialog_text.hpp"

namespace polar::e2e {
namespace {

using testing::CompleteRun;
using testing::DialogThroughPrompt;

class Terminal {
 public:
  Terminal() {
    termios raw{};
    cfmakeraw(&raw);  // no echo and no output translation: the screen gets the program's bytes
    if (::openpty(&master_, &slave_, nullptr, &raw, nullptr) != 0) master_ = slave_ = -1;
  }
  [[nodiscard]] bool Opened() const { return master_ >= 0; }
  ~Terminal() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Starts `command` with standard input and output on the terminal, and standard error too when
  // `errors_on_screen`.
  pid_t Start(const PolarCommand& command = PolarCommand(), bool errors_on_screen = false) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      const int null_fd = ::open("/dev/null", O_WRONLY);
      ::dup2(errors_on_screen ? slave_ : null_fd, 2);
      ::closefrom(3);
      command.Exec();
    }
    ::close(slave_);
    slave_ = -1;
    return pid;
  }

  // Reads the screen until it shows exactly `expected` so far; false if it does not within the
  // time limit or shows anything else.
  bool WaitFor(const std::string& expected) {
    while (screen_.size() < expected.size()) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 20000) <= 0) return false;
      char buffer[1024];
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) return false;
      screen_.append(buffer, static_cast<std::size_t>(count));
    }
    return screen_ == expected;
  }

  void Type(const std::string& keys) { EXPECT_EQ(::write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }
  [[nodiscard]] const std::string& Screen() const { return screen_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string screen_;
};

TEST(Terminal, EachPromptIsShownBeforeTheProgramWaits) {
  const char* values[10] = {"1000", "1000", "1100", "1100", "0", "900", "1100", "100", "50", "100"};
  if (OnWindows()) {
    GTEST_SKIP() << "a Windows console is no pseudo-terminal: wine turns one into a console of its own making, "
                    "so only a real console window would show what a user sees";
  }
  Terminal terminal;
  if (!terminal.Opened()) GTEST_SKIP() << "no pseudo-terminal on this machine: " << std::strerror(errno);
  const pid_t pid = terminal.Start();
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(terminal.WaitFor(DialogThroughPrompt(i + 1))) << "prompt " << i + 1 << ", screen:\n"
                                                              << terminal.Screen();
    terminal.Type(std::string(values[i]) + "\n");
  }
  // The result and the closing prompt, which has no line end, must be there before Enter.
  const std::string full = CompleteRun("X = 1000.000m", "Y = 1100.000m");
  ASSERT_TRUE(terminal.WaitFor(full)) << terminal.Screen();
  terminal.Type("\n");
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Each station's points come before its report, which it ends with: at the station's first point
// the report is known, but it waits for the station's end.
TEST(Terminal, EachStationsPointsComeBeforeItsReport) {
  if (OnWindows()) GTEST_SKIP() << "a Windows console is no pseudo-terminal (see above)";
  if (ProgramFile(Program::kStation).empty()) GTEST_SKIP() << "no polar-station of that platform was given to this run";
  const std::string file = "terminal-e2e-" + std::to_string(::getpid()) + ".txt";
  std::ofstream(file, std::ios::binary) << "station S1 1000 1000\nref A 1100 1100 0\npoint 101 50 100\n"
                                           "point 102 50 200\nstation S2 0 0\nref A 0 10 100\npoint 201 0 1\n";
  Terminal terminal;
  if (!terminal.Opened()) GTEST_SKIP() << "no pseudo-terminal on this machine: " << std::strerror(errno);
  const pid_t pid = terminal.Start(PolarCommand(Program::kStation, {file}), true);
  const std::string screen =
      "101                1000.000       1100.000\n"
      "102                1000.000       1200.000\n"
      "station S1: 1 reference, plain mean\n"
      "  ref                  distance      azimuth  orientation   residual   deviation\n"
      "  A                     141.421      50.0000      50.0000     0.0 cc      0.0 mm\n"
      "  mean 50.0000, 1 reference, unchecked: a single reference\n"
      "201                   1.000          0.000\n"
      "station S2: 1 reference, plain mean\n"
      "  ref                  distance      azimuth  orientation   residual   deviation\n"
      "  A                      10.000     100.0000       0.0000     0.0 cc      0.0 mm\n"
      "  mean 0.0000, 1 reference, unchecked: a single reference\n";
  EXPECT_TRUE(terminal.WaitFor(screen)) << terminal.Screen();
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  std::remove(file.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace polar::e2e
