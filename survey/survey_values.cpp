#include "survey/survey_values.hpp"

#include "survey/azimuth.hpp"
#include "survey/orientation.hpp"

namespace polar {

void AzimuthOfA(SurveyValues& v) {
  AzimuthGrads(v.Xs, v.Ys, v.XA, v.YA, v.dXA, v.dYA, v.phiA, v.AzA);
}

void OrientationOfA(SurveyValues& v) {
  v.oA = OrientationConstant(v.AzA, v.rA);
}

void AzimuthOfB(SurveyValues& v) {
  AzimuthGrads(v.Xs, v.Ys, v.XB, v.YB, v.dXB, v.dYB, v.phiB, v.AzB);
}

void OrientationOfB(SurveyValues& v) {
  v.oB = OrientationConstant(v.AzB, v.rB);
}

void NewPoint(SurveyValues& v) {
  SolveNewPoint(v.oA, v.oB, v.rP, v.d, v.Xs, v.Ys, v.o, v.XP, v.YP);
}

}  // namespace polar
