// A free station: the station's coordinates and its circle's orientation from sights to references
// of known coordinates, directions to every one and distances to some, by least squares.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rtl/real.hpp"  // kDefaultDirectionSdCc, kDefaultDistanceSdMm, kDefaultDistanceSdPpm

namespace polar {

// One reference sighted from the free station.
struct FreeSight {
  double X = 0;  // the reference's known coordinates (X northing, Y easting, metres)
  double Y = 0;
  double direction = 0;  // the horizontal circle reading to it, grads
  double distance = 0;   // the horizontal distance measured to it, metres, where has_distance
  bool has_distance = false;
};

// A priori standard deviations of the observations: a direction's in cc, a distance's in mm plus
// ppm of the distance.
struct FreeStationPrecision {
  double direction_cc = kDefaultDirectionSdCc;
  double distance_mm = kDefaultDistanceSdMm;
  double distance_ppm = kDefaultDistanceSdPpm;
};

// Why a free station was refused; every refusal leaves the rest of FreeStation as it starts. The
// criteria's constants are in rtl/real.hpp.
enum class FreeStationFault : std::uint8_t {
  kNone,
  // The sights do not determine the station: fewer than 2 with distances and fewer than 3 in all;
  // with the scale, no distance or fewer than 4 observations.
  kTooFew,
  // Too weak (kFreeStationMaxWeakness) with the references on one line (where the directions alone
  // fix the station, the station must then lie near it), or at one point (kFreeStationCollinearity).
  kCollinear,
  // Too weak, the station fixed by its directions alone (no distance, or one with the scale), and
  // the references not on one line: the station on or near the circle through them.
  kDangerCircle,
  // Too weak for another cause; or the normal matrix singular, or below its reciprocal condition
  // number (kFreeStationMinReciprocalCondition).
  kIllConditioned,
  // The iteration did not converge within kFreeStationMaxIterations steps, or a step went beyond
  // kFreeStationDivergence times the longest sight; from a start already too weak, the station is
  // refused for its geometry instead.
  kNoConvergence,
  // An input not finite, or a result beyond the range of a double.
  kOverflow,
  // A reference on the station: a distance to it not above zero, or the station found within
  // kFreeStationOnReference of the longest sight of it.
  kReferenceOnStation,
  // A standard deviation not above zero or not finite: a direction's, or a distance's at its length.
  kInvalidPrecision,
};

struct FreeSightResidual {
  double direction_cc = 0;  // v = (azimuth - direction) - orientation, within +-200 grads, in cc
  double linear_mm = 0;     // v (radians) times the adjusted distance, the station to the reference, mm
  double distance_mm = 0;   // the adjusted distance (times the scale where estimated) minus the measured, mm;
                            // 0 without a distance

  friend bool operator==(const FreeSightResidual&, const FreeSightResidual&) = default;
};

struct FreeStation {
  FreeStationFault fault = FreeStationFault::kNone;
  double X = 0;  // the station
  double Y = 0;
  double orientation = 0;  // grads in [0, 400): azimuth = direction + orientation
  double scale = 1;        // 1 unless estimated
  // A posteriori standard deviations: the cofactors times sd0 where the redundancy is above 0, times
  // the a priori unit weight 1 at redundancy 0.
  double sd_X_mm = 0;
  double sd_Y_mm = 0;
  double sd_orientation_cc = 0;
  double sd_scale_ppm = 0;                   // where the scale is estimated
  std::optional<double> sd0;                 // sqrt(v'Pv / redundancy); none at redundancy 0
  int redundancy = 0;                        // observations less unknowns
  std::vector<FreeSightResidual> residuals;  // one per sight, in their order

  friend bool operator==(const FreeStation&, const FreeStation&) = default;
};

// The free station of `sights` by least squares: unknowns the station's X and Y, the orientation o
// and, with `estimate_scale`, a scale m of the distances; observations each direction r = t - o (t the
// azimuth from the station to the reference) of weight 1/sd^2, sd in radians, and each distance
// d = m sqrt(dX^2 + dY^2) of weight 1/sd^2, sd = distance_mm + distance_ppm d 1e-6 in metres.
//
// It starts from an exact station: with two distances, the intersection of their circles on the side
// their directions choose (the angle between the references seen from the station has the sign of
// their directions' difference, so two distances with their directions never leave two stations);
// otherwise the three-point resection of the best three directions. Gauss-Newton steps then converge
// in extended precision (kFreeStationCoordinateTolerance, kFreeStationOrientationToleranceGrads), and
// every result is rounded once to a double.
//
// Bad geometry is refused, never given as a station: FreeStationFault says which and by what
// criterion. Raises nothing: a value beyond the range of a double is the fault kOverflow.
FreeStation FixFreeStation(std::span<const FreeSight> sights, const FreeStationPrecision& precision,
                           bool estimate_scale);

}  // namespace polar
