// One run's computation without the console: the typed values put in as the dialog reads them, and
// the run's own computation steps called in the dialog's order. For tests of whole surveys.
#pragma once

#include "survey/survey_values.hpp"

namespace polar::testing {

// The ten values a user types, in the order they are asked for.
struct SurveyInput {
  double Xs, Ys, XA, YA, rA, XB, YB, rB, rP, d;
};

inline SurveyValues ComputeSurvey(const SurveyInput& in) {
  SurveyValues v;
  v.Xs = in.Xs;
  v.Ys = in.Ys;
  v.XA = in.XA;
  v.YA = in.YA;
  AzimuthOfA(v);
  v.rA = in.rA;
  OrientationOfA(v);
  v.XB = in.XB;
  v.YB = in.YB;
  AzimuthOfB(v);
  v.rB = in.rB;
  OrientationOfB(v);
  v.rP = in.rP;
  v.d = in.d;
  NewPoint(v);
  return v;
}

}  // namespace polar::testing
