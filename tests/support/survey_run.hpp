// The computation steps of one run, in the dialog's order, without the console: for tests that
// check what a whole survey computes.
#pragma once

#include "survey/azimuth.hpp"
#include "survey/orientation.hpp"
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
  AzimuthGrads(v.Xs, v.Ys, v.XA, v.YA, v.dXA, v.dYA, v.phiA, v.AzA);
  v.rA = in.rA;
  v.oA = OrientationConstant(v.AzA, v.rA);
  v.XB = in.XB;
  v.YB = in.YB;
  AzimuthGrads(v.Xs, v.Ys, v.XB, v.YB, v.dXB, v.dYB, v.phiB, v.AzB);
  v.rB = in.rB;
  v.oB = OrientationConstant(v.AzB, v.rB);
  v.rP = in.rP;
  v.d = in.d;
  SolveNewPoint(v.oA, v.oB, v.rP, v.d, v.Xs, v.Ys, v.o, v.XP, v.YP);
  return v;
}

}  // namespace polar::testing
