// A whole station: the orientation over any number of reference points and each reference's
// residual, by the same formulas as the dialog's; each detail point then by PolarPoint.
#pragma once

#include <span>

#include "survey/orientation.hpp"  // PolarPoint: each detail point from the mean

namespace polar {

// One reference point sighted from a station: what was given, and what its orientation derives.
// Units as in SurveyValues: metres, grads, radians for phi.
struct ReferenceSight {
  double X = 0;  // given: the reference point's coordinates
  double Y = 0;
  double direction = 0;    // given: the direction measured to it
  double dX = 0;           // X - Xs, as AzimuthGrads stores it
  double dY = 0;           // Y - Ys
  double phi = 0;          // arctan(dY / dX)
  double azimuth = 0;      // AzimuthGrads
  double orientation = 0;  // OrientationConstant(azimuth, direction)
  double distance = 0;     // sqrt(dX^2 + dY^2), for the report: rounded once, +infinity beyond a double
};

// Fills the derived fields of `ref` from the given ones and the station (Xs, Ys), exactly as the
// dialog computes A and B (AzimuthGrads, then OrientationConstant), then the distance. Raises the
// EMathError of those formulas, exactly where the dialog does, and stores nothing more: EInvalidOp
// for a reference on the station, EOverflow for a difference or result beyond the range of a double.
// The distance raises nothing: the dialog computes none, and a reference it takes is taken here.
void SightReference(double Xs, double Ys, ReferenceSight& ref);

// The mean orientation constant of one or more references: each constant brought within 200 grads
// of the first by whole turns (the shorter-arc rule of SolveNewPoint, with its exact ties), then
// their mean, or with `weighted` their mean weighted by the distances (as the extended precision
// has them, finite whatever the double shows); evaluated in extended
// precision and rounded once. For two references and the plain mean this is the dialog's mean,
// bit for bit; for one, that reference's constant. Finite for any finite constants, as the
// dialog's is.
double MeanOrientation(std::span<const ReferenceSight> refs, bool weighted);

// Repeated sights of one target from one station, reduced to one value: their mean, and their
// spread, the largest less the smallest. Evaluated in extended precision and rounded once.
struct ReducedSights {
  double mean = 0;
  double spread = 0;
};

// Directions in grads: each brought within 200 grads of the first by whole turns (the rule of
// MeanOrientation's plain mean, whose expression the mean is), the spread in cc. At least one.
// Raises nothing for finite directions.
ReducedSights ReduceDirections(std::span<const double> directions);

// Distances in metres: their plain mean, the spread in mm (an infinity beyond the double range).
// At least one. Raises nothing: the mean of finite distances is finite.
ReducedSights ReduceDistances(std::span<const double> distances);

// The horizontal distance of a slope distance at a zenith angle in grads: slope * sin(zenith pi/200),
// evaluated in extended precision and rounded once.
double HorizontalDistance(double slope, double zenith);

// How far apart, in metres, the points lie that two sights from one station give: directions in
// grads, horizontal distances in metres; sqrt((d1 - d2)^2 + 4 d1 d2 sin^2((r1 - r2) / 2)), which
// loses nothing to cancellation when the sights are close. Evaluated in extended precision and
// rounded once; an infinity beyond the double range. Raises nothing.
double SightsApart(double direction1, double distance1, double direction2, double distance2);

// The distance between two points, in metres, rounded once; an infinity beyond the double range.
// Raises nothing.
double PointsApart(double X1, double Y1, double X2, double Y2);

// A reference's residual: its constant minus the mean, brought within plus or minus 200 grads by
// whole turns, in cc (1 cc = 0.0001 grad), and the linear deviation across the sight it makes at
// the reference's distance (the residual in radians times the distance), in millimetres. Each is
// evaluated in extended precision and rounded once; both are for the report, and raise nothing: the
// cc lie within 2,000,000, and a deviation beyond the double range is an infinity.
struct Residual {
  double cc = 0;
  double linear_mm = 0;
};
Residual OrientationResidual(const ReferenceSight& ref, double mean);

}  // namespace polar
