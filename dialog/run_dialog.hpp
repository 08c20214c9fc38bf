// The run: every prompt, read, computation and write, in their fixed order, once.
#pragma once

#include "dialog/console.hpp"
#include "survey/survey_values.hpp"

namespace polar {

// Walks the whole dialog over `values`; returns after the final wait for Enter, or leaves by the
// first error.
void RunDialog(Console& console, SurveyValues& values);

}  // namespace polar
