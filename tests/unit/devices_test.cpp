// The standard-handle devices on pipes that are not ready, in blocking and in non-blocking mode,
// with a signal interrupting the calls all the while: they wait and go on, and only the end of
// input comes back.
#include "devices/devices.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace polar {
namespace {

std::atomic<int> interruptions{0};

void CountInterruption(int /*signal*/) {
  interruptions.fetch_add(1);
}

// While it lives, SIGALRM arrives every 5 ms with a handler that does not restart the call it
// interrupts. Threads started meanwhile do not take it, so it interrupts the calling thread only.
class Interruptions {
 public:
  Interruptions() {
    interruptions = 0;
    struct sigaction action {};
    action.sa_handler = CountInterruption;  // no SA_RESTART
    ::sigaction(SIGALRM, &action, &old_action_);
    const itimerval every_5_ms{{0, 5000}, {0, 5000}};
    ::setitimer(ITIMER_REAL, &every_5_ms, nullptr);
  }
  ~Interruptions() {
    const itimerval stop{};
    ::setitimer(ITIMER_REAL, &stop, nullptr);
    ::sigaction(SIGALRM, &old_action_, nullptr);
  }
  Interruptions(const Interruptions&) = delete;
  Interruptions& operator=(const Interruptions&) = delete;

  // Starts `work` on a thread of its own that SIGALRM never interrupts.
  template <typename Work>
  std::thread Start(Work work) {
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigset_t old;
    ::pthread_sigmask(SIG_BLOCK, &alarm, &old);
    std::thread thread(work);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return thread;
  }

 private:
  struct sigaction old_action_ {};
};

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fd), 0); }
  ~Pipe() {
    Close(0);
    Close(1);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void Close(int end) {
    if (fd[end] >= 0) ::close(fd[end]);
    fd[end] = -1;
  }
  int fd[2] = {-1, -1};
};

void SetNonBlocking(int fd) {
  ASSERT_EQ(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
}

class DeviceOnAPipe : public ::testing::TestWithParam<bool> {
 protected:
  [[nodiscard]] bool NonBlocking() const { return GetParam(); }
};

TEST_P(DeviceOnAPipe, ReadWaitsForBytesThatArriveLate) {
  Pipe pipe;
  if (NonBlocking()) SetNonBlocking(pipe.fd[0]);
  Interruptions signals;
  std::thread writer = signals.Start([&pipe] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(::write(pipe.fd[1], "1000\n", 5), 5);
    pipe.Close(1);
  });
  FileSource source(pipe.fd[0]);
  unsigned char buffer[64];
  const long count = source.Read(buffer, sizeof buffer);
  const long at_the_end = source.Read(buffer + 5, sizeof buffer - 5);
  writer.join();
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 5), "1000\n");
  EXPECT_EQ(at_the_end, 0);
  EXPECT_GT(interruptions.load(), 0);  // the wait was interrupted, and went on
}

TEST_P(DeviceOnAPipe, WriteGoesOnUntilEveryByteIsOut) {
  // Far more than the pipe holds, drained slowly: the write goes out in many short pieces.
  std::string bytes(1 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
  Pipe pipe;
  if (NonBlocking()) SetNonBlocking(pipe.fd[1]);
  Interruptions signals;
  std::string drained;
  std::thread reader = signals.Start([&pipe, &drained] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char buffer[1000];
    ssize_t count = 0;
    while ((count = ::read(pipe.fd[0], buffer, sizeof buffer)) > 0)
      drained.append(buffer, static_cast<std::size_t>(count));
  });
  FileSink sink(pipe.fd[1]);
  const int result = sink.Write(bytes.data(), bytes.size());
  pipe.Close(1);
  reader.join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(drained == bytes) << drained.size() << " bytes arrived of " << bytes.size();
  EXPECT_GT(interruptions.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceOnAPipe, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "NonBlocking" : "Blocking";
                         });

}  // namespace
}  // namespace polar
