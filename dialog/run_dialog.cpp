#include "dialog/run_dialog.hpp"

#include <cstddef>

#include "dialog/result_display.hpp"
#include "dialog/value_entry.hpp"

namespace polar {

namespace {

void EmptyLine(Console& console) {
  console.WriteLineEnd();
  CheckInOut(console);
}

// Value `number` (1 to 10) by its prompt, the run then at it.
double Value(Console& console, int number, int& value_at) {
  value_at = number;
  return PromptValue(console, kValuePrompts[static_cast<std::size_t>(number - 1)]);
}

}  // namespace

// The margin numbers the run's 27 steps, 1 to 27, in the order they take place: each prompted value
// (its prompt line, its read and their checks), each empty line or group of them, each computation,
// each statement of the result block and the closing prompt and wait. Every step that writes or
// reads ends with its input/output check, so a failure stops the run before the next step.
//
// The ninth prompt (kValuePrompts) ends with a blank before its line end. That blank is part of the
// dialog's text as its users know it: transcripts and the scripts that read them compare the bytes,
// so it stays.
void RunDialog(Console& console, SurveyValues& v, int& value_at) {
  v.Xs = Value(console, 1, value_at);                       // 1
  v.Ys = Value(console, 2, value_at);                       // 2
  EmptyLine(console);                                       // 3
  v.XA = Value(console, 3, value_at);                       // 4
  v.YA = Value(console, 4, value_at);                       // 5
  EmptyLine(console);                                       // 6
  AzimuthOfA(v);                                            // 7
  v.rA = Value(console, 5, value_at);                       // 8
  EmptyLine(console);                                       // 9
  OrientationOfA(v);                                        // 10
  v.XB = Value(console, 6, value_at);                       // 11
  v.YB = Value(console, 7, value_at);                       // 12
  EmptyLine(console);                                       // 13
  AzimuthOfB(v);                                            // 14
  v.rB = Value(console, 8, value_at);                       // 15
  EmptyLine(console);                                       // 16
  OrientationOfB(v);                                        // 17
  v.rP = Value(console, 9, value_at);                       // 18
  v.d = Value(console, 10, value_at);                       // 19
  for (int line = 0; line < 5; ++line) EmptyLine(console);  // 20
  NewPoint(v);                                              // 21
  WriteResultBlock(console, v.XP, v.YP);                    // 22-24
  for (int line = 0; line < 7; ++line) EmptyLine(console);  // 25
  console.Write("*Nacisnij Enter, aby wyjsc z programu*");  // 26
  console.Flush();
  CheckInOut(console);
  SkipLine(console);  // 27
  CheckInOut(console);
}

void RunDialog(Console& console, SurveyValues& v) {
  int value_at = 0;
  RunDialog(console, v, value_at);
}

}  // namespace polar
