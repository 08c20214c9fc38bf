#include "survey/height.hpp"

#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"

namespace polar {

namespace {

// 1 m in mm: exact.
constexpr int kMmPerMetre = 1000;

// What the sight adds to the instrument's height: i + S cos z - t + (1 - k) D^2 / (2R), in extended
// precision. The angle is formed once for both its sine and its cosine.
Real RiseOf(double instrument_height, const VerticalSight& sight, const HeightTerms& terms) {
  const Real zenith = static_cast<Real>(sight.zenith) * kGradsToRadians;
  const Real rise = instrument_height + sight.slope * Cos(zenith) - sight.target_height;
  if (!terms.curvature) return rise;
  const Real horizontal = sight.slope * Sin(zenith);
  return rise + (1 - static_cast<Real>(terms.refraction)) * horizontal * horizontal / (2 * kEarthRadius);
}

}  // namespace

double PointHeight(double station_height, double instrument_height, const VerticalSight& sight,
                   const HeightTerms& terms) {
  return Store(station_height + RiseOf(instrument_height, sight, terms));
}

double StationHeightFrom(double reference_height, double instrument_height, const VerticalSight& sight,
                         const HeightTerms& terms) {
  return Store(reference_height - RiseOf(instrument_height, sight, terms));
}

double MeanHeight(std::span<const double> heights) {
  Real sum = 0;
  for (const double height : heights) sum += height;
  return Store(sum / static_cast<Real>(heights.size()));
}

double HeightResidualMm(double station_height, double mean) {
  return StoreOrInfinity((static_cast<Real>(station_height) - mean) * kMmPerMetre);
}

}  // namespace polar
