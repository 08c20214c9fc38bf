// The quantities of one run, and the computation steps of the run over them.
#pragma once

namespace polar {

// 23 doubles, all 0 at the start, each written once at its step. Field names are the formula symbols; units: metres for
// coordinates, coordinate differences and the distance, grads for directions, azimuths and orientation constants,
// radians for phiA, phiB.
struct SurveyValues {
  double Xs = 0;    // station X
  double Ys = 0;    // station Y
  double XP = 0;    // new point X, the first result
  double YP = 0;    // new point Y, the second result
  double XA = 0;    // reference point A X
  double YA = 0;    // reference point A Y
  double dXA = 0;   // XA - Xs
  double rA = 0;    // measured direction to A
  double oA = 0;    // orientation constant of A, AzA - rA
  double dYA = 0;   // YA - Ys
  double phiA = 0;  // arctan(dYA / dXA)
  double rP = 0;    // measured direction to the new point
  double d = 0;     // measured distance to the new point
  double AzA = 0;   // azimuth of A
  double XB = 0;    // reference point B X
  double YB = 0;    // reference point B Y
  double dXB = 0;   // XB - Xs
  double rB = 0;    // measured direction to B
  double o = 0;     // mean orientation constant
  double oB = 0;    // orientation constant of B, AzB - rB
  double dYB = 0;   // YB - Ys
  double phiB = 0;  // arctan(dYB / dXB)
  double AzB = 0;   // azimuth of B
};

// The five computations of a run, each reading the fields already in and writing its own. The
// dialog calls them at their places between the reads; the tests of whole surveys call the same.
// Each may raise the EMathError of its formulas (see AzimuthGrads, OrientationConstant and
// SolveNewPoint), and then stores nothing more.
void AzimuthOfA(SurveyValues& v);      // dXA, dYA, phiA, AzA from Xs, Ys, XA, YA
void OrientationOfA(SurveyValues& v);  // oA from AzA, rA
void AzimuthOfB(SurveyValues& v);      // dXB, dYB, phiB, AzB from Xs, Ys, XB, YB
void OrientationOfB(SurveyValues& v);  // oB from AzB, rB
void NewPoint(SurveyValues& v);        // o, XP, YP from oA, oB, rP, d, Xs, Ys

}  // namespace polar
