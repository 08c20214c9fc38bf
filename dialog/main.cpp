// polar: the new point's coordinates by the polar method, from a console dialog.
#include <csignal>

#include "devices/devices.hpp"
#include "dialog/console.hpp"
#include "dialog/program.hpp"

int main(int /*argc*/, char** argv) {
  // The signals a standard stream can raise. Two of them would kill the run with nothing said:
  // SIGPIPE, at a write to a pipe that nobody reads any more, and SIGXFSZ, at a write past the
  // file-size limit (ulimit -f). Both are set aside here, so that such a write fails (EPIPE,
  // EFBIG) like any other and the run ends with its report and status 1.
  // The rest keep the disposition the program was started with, on purpose. SIGTTIN and SIGTTOU
  // stop a background job that reads its terminal (or writes to it, under stty tostop) until the
  // shell brings it to the foreground, where it goes on; that is what job control is for, and set
  // aside they would turn the read into a failure (EIO) and let the write through. SIGHUP (the
  // terminal has gone) and SIGINT, SIGQUIT and SIGTSTP (the user's keys) end or stop the run as
  // asked.
  // Windows has neither signal: there such writes simply fail.
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  polar::FileSource in(0);
  polar::FileSink out(1);
  polar::FileSink err(2);
  polar::Console console(in, out, err);
  return polar::RunProgram(console, polar::ModuleName(argv[0]));
}
