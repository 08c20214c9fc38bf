// polar-station: whole stations by the polar method, from files of records.
#include <csignal>
#include <string_view>
#include <vector>

#include "devices/devices.hpp"
#include "station/program.hpp"

int main(int argc, char** argv) {
  // A write to a pipe that nobody reads any more (SIGPIPE) or past the file-size limit (SIGXFSZ)
  // would kill the run with nothing said: set aside, such a write fails (EPIPE, EFBIG) like any
  // other and the run ends with its message and status 1, as polar's does (dialog/main.cpp says
  // why the other signals keep their disposition). Windows has neither signal.
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  polar::FileSource in(0);
  polar::FileSink out(1);
  polar::FileSink err(2);
  return polar::station::RunProgram(args, in, out, err);
}
