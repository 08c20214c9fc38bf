// Heights by trigonometric levelling: a point's height from its station's, and a station's height
// from the references whose heights are known.
#pragma once

#include <span>

#include "rtl/real.hpp"  // kDefaultRefraction, kEarthRadius

namespace polar {

// One sight's vertical part: the zenith angle in grads, the slope distance in metres and the height
// of the target above the point sighted.
//
// The zenith angle may be of either face: cos z and sin^2 z, all the height takes of it, are the
// same at z and 400 - z, so a face-II zenith gives a face-I one's height (but for the last bit of
// the two angles' own difference). The readers bring their sights to face I before all the same.
struct VerticalSight {
  double zenith = 0;
  double slope = 0;
  double target_height = 0;
};

// Whether the curvature and refraction term is applied, and with what refraction coefficient k.
struct HeightTerms {
  bool curvature = true;
  double refraction = kDefaultRefraction;
};

// The height of the point a sight sees from a station of height `station_height` whose instrument
// stands `instrument_height` above it:
//   H = Hs + i + S cos z - t + (1 - k) D^2 / (2R),  D = S sin z,
// z in radians from the grads given, R kEarthRadius; without the term when `terms` leaves it out.
// Evaluated in extended precision and rounded once; raises EOverflow before a height beyond the
// range of a double is stored.
double PointHeight(double station_height, double instrument_height, const VerticalSight& sight,
                   const HeightTerms& terms);

// The station's height that a reference of known height `reference_height` gives: the same
// formula solved for Hs, Href - (i + S cos z - t + (1 - k) D^2 / (2R)). Evaluated and raised as
// PointHeight.
double StationHeightFrom(double reference_height, double instrument_height, const VerticalSight& sight,
                         const HeightTerms& terms);

// The plain mean of one or more station heights, evaluated in extended precision and rounded once.
// Raises nothing: the mean of finite doubles is finite.
double MeanHeight(std::span<const double> heights);

// A reference's height residual: the station height it gives minus the mean, in millimetres,
// rounded once. For the report and the limit: raises nothing, one beyond the double range being
// the infinity of its sign.
double HeightResidualMm(double station_height, double mean);

}  // namespace polar
