// One survey computed by the run's own steps and shown by the writer, on either arithmetic path in
// one test program: survey_on_path.cpp is compiled with the software type and again with long
// double, in a namespace of its own (see tests/CMakeLists.txt). Nothing here names either type.
#pragma once

#include <string>

namespace agreement {

// The ten typed values, in the order they are asked for.
struct Typed {
  double Xs, Ys, XA, YA, rA, XB, YB, rB, rP, d;
};

struct Outcome {
  double stored[23];   // every field of the run's record, in its order
  std::string x_text;  // XP and YP as the result block shows them (width 7, 3 decimals)
  std::string y_text;
};

Outcome SoftPath(const Typed& typed);
Outcome HardwarePath(const Typed& typed);

}  // namespace agreement
