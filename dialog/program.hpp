// The program's run inside its single error handler.
#pragma once

#include <string_view>

#include "dialog/console.hpp"
#include "survey/survey_values.hpp"

namespace polar {

// Sets the floating-point environment, runs the dialog over a fresh record and returns the exit
// status: 0 after the normal end, 1 after the failure report. The one place an error is caught.
int RunProgram(Console& console, std::string_view module_name);

// The same run over `values`, which keep what it stored before its end, and `value_at`, the value it
// ended at (RunDialog): for a front-end that shows more of the survey than the console does (the
// page's sketch, and the field a failure concerns).
int RunProgram(Console& console, std::string_view module_name, SurveyValues& values, int& value_at);

}  // namespace polar
