#include "dialog/program.hpp"

#ifndef _WIN32
#include <unistd.h>
#endif

#include "dialog/failure_report.hpp"
#include "dialog/run_dialog.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "survey/survey_values.hpp"

namespace polar {

int RunProgram(Console& console, std::string_view module_name) {
  SetFloatEnvironment();
  SurveyValues values;
  try {
    RunDialog(console, values);
    // Nothing is held after the closing prompt's flush; should anything be, it goes out now.
    console.Flush();
    CheckInOut(console);
  } catch (const Exception& error) {
    WriteFailureReport(console, error, module_name);
    return 1;
  }
  return 0;
}

// On Windows the name comes from the system, in dialog/devices_windows.cpp.
#ifndef _WIN32
std::string_view ModuleName(const char* argv0) {
  static char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string_view name;
  if (length > 0) {
    name = {path, static_cast<std::size_t>(length)};
  } else if (argv0 != nullptr) {
    name = argv0;
  }
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}
#endif

}  // namespace polar
