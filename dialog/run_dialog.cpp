#include "dialog/run_dialog.hpp"

#include "dialog/result_display.hpp"
#include "dialog/value_entry.hpp"

namespace polar {

namespace {

void EmptyLine(Console& console) {
  console.WriteLineEnd();
  CheckInOut(console);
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
void RunDialog(Console& console, SurveyValues& v) {
  v.Xs = PromptValue(console, kValuePrompts[0]);            // 1
  v.Ys = PromptValue(console, kValuePrompts[1]);            // 2
  EmptyLine(console);                                       // 3
  v.XA = PromptValue(console, kValuePrompts[2]);            // 4
  v.YA = PromptValue(console, kValuePrompts[3]);            // 5
  EmptyLine(console);                                       // 6
  AzimuthOfA(v);                                            // 7
  v.rA = PromptValue(console, kValuePrompts[4]);            // 8
  EmptyLine(console);                                       // 9
  OrientationOfA(v);                                        // 10
  v.XB = PromptValue(console, kValuePrompts[5]);            // 11
  v.YB = PromptValue(console, kValuePrompts[6]);            // 12
  EmptyLine(console);                                       // 13
  AzimuthOfB(v);                                            // 14
  v.rB = PromptValue(console, kValuePrompts[7]);            // 15
  EmptyLine(console);                                       // 16
  OrientationOfB(v);                                        // 17
  v.rP = PromptValue(console, kValuePrompts[8]);            // 18
  v.d = PromptValue(console, kValuePrompts[9]);             // 19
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

}  // namespace polar
