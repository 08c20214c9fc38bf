// The one check of the fuzz targets.
#pragma once

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>

namespace polar::testing {

// Aborts, so that libFuzzer keeps the input, and says which target and which expectation failed.
inline void Check(bool condition, const char* what) {
  if (condition) return;
  std::fputs(program_invocation_short_name, stderr);
  std::fputs(": ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::abort();
}

}  // namespace polar::testing
