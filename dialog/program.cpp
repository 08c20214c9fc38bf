#include "dialog/program.hpp"

#include "dialog/failure_report.hpp"
#include "dialog/run_dialog.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "survey/survey_values.hpp"

namespace polar {

int RunProgram(Console& console, std::string_view module_name) {
  SurveyValues values;
  int value_at = 0;
  return RunProgram(console, module_name, values, value_at);
}

int RunProgram(Console& console, std::string_view module_name, SurveyValues& values, int& value_at) {
  SetFloatEnvironment();
  try {
    RunDialog(console, values, value_at);
    // Nothing is held after the closing prompt's flush; should anything be, it goes out now.
    console.Flush();
    CheckInOut(console);
  } catch (const Exception& error) {
    WriteFailureReport(console, error, module_name);
    return 1;
  }
  return 0;
}

}  // namespace polar
