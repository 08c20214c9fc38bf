// The dialog's results for the page, one JSON document:
//   {"failed_at": the value (1 to 10) a failure concerns, or null,
//    "failure": the failure's class, as the report names it (one of kFailureClasses), or null,
//    "message": the failure report's message, or null,
//    "result": the result block's X and Y lines, or [],
//    "stations": [{"id": "S", "X", "Y", "references": [{"id": "A", "X", "Y"}, B]}],
//    "points": [{"station": 0, "id": "P", "X", "Y"}]}
// where the station, A, B and the new point are each there once the run has read it whole, and the
// coordinates are written to the millimetre.
#pragma once

#include <string>
#include <string_view>

#include "survey/survey_values.hpp"

namespace polar::page {

// Every class a failure report names (rtl/errors.hpp), in the order of its tree.
inline constexpr std::string_view kFailureClasses[] = {"Exception",   "EInOutError", "EExternal", "EMathError",
                                                       "EZeroDivide", "EInvalidOp",  "EOverflow"};

// The results of a dialog that ended with `status` at value `value_at` (RunDialog: value entry
// fails at the value it reads, a computation at the last value read before it), over the values
// it stored, with its failure report `report`.
std::string PointResults(int status, int value_at, const SurveyValues& v, std::string_view report);

// kFailureClasses: a JSON array.
std::string FailureNames();

}  // namespace polar::page
