// polar: the new point's coordinates by the polar method, from a console dialog.
#include <csignal>

#include "dialog/console.hpp"
#include "dialog/devices.hpp"
#include "dialog/program.hpp"

int main(int /*argc*/, char** argv) {
#ifndef _WIN32
  // A write to a closed pipe is a failed write with its report, not a death by signal. Windows has
  // no such signal: the write fails.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  polar::FileSource in(0);
  polar::FileSink out(1);
  polar::FileSink err(2);
  polar::Console console(in, out, err);
  return polar::RunProgram(console, polar::ModuleName(argv[0]));
}
