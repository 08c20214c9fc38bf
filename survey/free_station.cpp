#include "survey/free_station.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"

namespace polar {

namespace {

// 1 grad in cc, 1 m in mm, 1 in ppm: exact.
constexpr int kCcPerGrad = 10000;
constexpr int kMmPerMetre = 1000;
constexpr int kPartsPerMillion = 1000000;

// The unknowns in the order of the normal equations: the station's X and Y in metres, the
// orientation in radians and, where estimated, the scale.
constexpr std::size_t kUnknownX = 0;
constexpr std::size_t kUnknownY = 1;
constexpr std::size_t kUnknownO = 2;
constexpr std::size_t kUnknownScale = 3;
constexpr std::size_t kMostUnknowns = 4;
using Vector = std::array<Real, kMostUnknowns>;
using Matrix = std::array<Vector, kMostUnknowns>;

// One sight in extended precision: the reference, the direction in radians, the distance in metres,
// and their a priori standard deviations in radians and metres.
struct Sight {
  Real X = 0;
  Real Y = 0;
  Real direction = 0;
  Real distance = 0;
  bool has_distance = false;
  Real direction_sd = 0;
  Real distance_sd = 0;
};

// The unknowns' values: the orientation in radians.
struct Estimate {
  Real X = 0;
  Real Y = 0;
  Real o = 0;
  Real scale = 1;
};

// From the station to a reference: the coordinate differences and the distance.
struct Ray {
  Real dX;
  Real dY;
  Real length;
};

Ray RayTo(const Sight& sight, const Estimate& at) {
  const Real dX = sight.X - at.X;
  const Real dY = sight.Y - at.Y;
  return {dX, dY, Sqrt(dX * dX + dY * dY)};
}

Real Pi() {
  return kHalfTurn * kGradsToRadians;
}

// An angle in radians brought within a half turn of 0 by whole turns.
Real WithinHalfTurn(const Real& angle) {
  const Real turn = 2 * Pi();
  return angle - turn * NearbyInteger(angle / turn);
}

// The azimuth in radians, counted from +X toward +Y, of the coordinate differences (not both 0):
// the arctangent of the smaller over the larger, so that no quotient divides by zero or exceeds 1,
// placed in its quarter.
Real AzimuthOf(const Real& dX, const Real& dY) {
  if (Abs(dY) <= Abs(dX)) {
    const Real angle = Atan(dY / dX);
    if (dX > 0) return angle;
    return dY < 0 ? angle - Pi() : angle + Pi();
  }
  const Real angle = Pi() / 2 - Atan(dX / dY);
  return dY > 0 ? angle : angle - Pi();
}

// The longest sight and the shortest from the station.
struct Reach {
  Real longest = 0;
  Real shortest = 0;
};

Reach ReachOf(std::span<const Sight> sights, const Estimate& at) {
  Reach reach;
  bool first = true;
  for (const Sight& sight : sights) {
    const Real length = RayTo(sight, at).length;
    reach.longest = first || length > reach.longest ? length : reach.longest;
    reach.shortest = first || length < reach.shortest ? length : reach.shortest;
    first = false;
  }
  return reach;
}

// The orientation the directions give at a station: each azimuth less its direction brought within a
// half turn of the first one's, then their mean.
Real OrientationAt(std::span<const Sight> sights, const Estimate& at) {
  Real first = 0;
  Real sum = 0;
  for (std::size_t i = 0; i < sights.size(); ++i) {
    const Ray ray = RayTo(sights[i], at);
    const Real constant = AzimuthOf(ray.dX, ray.dY) - sights[i].direction;
    if (i == 0) first = constant;
    sum += first + WithinHalfTurn(constant - first);
  }
  return sum / static_cast<Real>(sights.size());
}

// The normal equations N x = b of the linearised observations at an estimate, and l'Pl of their
// misclosures l (observed less computed), the directions' brought within a half turn.
struct Normal {
  Matrix N{};
  Vector b{};
  Real lpl = 0;
};

void AddObservation(Normal& normal, const Vector& row, const Real& misclosure, const Real& sd, std::size_t unknowns) {
  const Real weight = 1 / (sd * sd);
  for (std::size_t i = 0; i < unknowns; ++i) {
    for (std::size_t j = 0; j < unknowns; ++j) normal.N[i][j] += weight * row[i] * row[j];
    normal.b[i] += weight * row[i] * misclosure;
  }
  normal.lpl += weight * misclosure * misclosure;
}

// The direction r = t - o has the partial derivatives dY / s^2 and -dX / s^2 by the station's X and
// Y and -1 by o; the distance d = m s has -m dX / s, -m dY / s and s by m.
Normal NormalEquations(std::span<const Sight> sights, const Estimate& at, std::size_t unknowns) {
  Normal normal;
  for (const Sight& sight : sights) {
    const Ray ray = RayTo(sight, at);
    const Real square = ray.length * ray.length;
    Vector row{};
    row[kUnknownX] = ray.dY / square;
    row[kUnknownY] = -ray.dX / square;
    row[kUnknownO] = -1;
    const Real turned = sight.direction - (AzimuthOf(ray.dX, ray.dY) - at.o);
    AddObservation(normal, row, WithinHalfTurn(turned), sight.direction_sd, unknowns);
    if (!sight.has_distance) continue;
    row = Vector{};
    row[kUnknownX] = -at.scale * ray.dX / ray.length;
    row[kUnknownY] = -at.scale * ray.dY / ray.length;
    if (unknowns > kUnknownScale) row[kUnknownScale] = ray.length;
    AddObservation(normal, row, sight.distance - at.scale * ray.length, sight.distance_sd, unknowns);
  }
  return normal;
}

// The normal equations solved by the Cholesky factor of the matrix scaled to a unit diagonal: the
// corrections, the inverse (the unknowns' cofactors), and the scaled matrix's reciprocal condition
// number in the 1-norm. None where a diagonal element or a pivot is not above zero.
struct Solution {
  Vector correction{};
  Matrix inverse{};
  Real reciprocal_condition = 0;
};

std::optional<Solution> Solve(const Normal& normal, std::size_t unknowns) {
  Vector unit{};  // 1 / sqrt(N_ii): the scaled matrix is N_ij unit_i unit_j
  for (std::size_t i = 0; i < unknowns; ++i) {
    if (!(normal.N[i][i] > 0)) return std::nullopt;
    unit[i] = 1 / Sqrt(normal.N[i][i]);
  }
  Matrix factor{};
  for (std::size_t j = 0; j < unknowns; ++j) {
    for (std::size_t i = j; i < unknowns; ++i) {
      Real sum = normal.N[i][j] * unit[i] * unit[j];
      for (std::size_t k = 0; k < j; ++k) sum -= factor[i][k] * factor[j][k];
      if (i == j) {
        if (!(sum > 0)) return std::nullopt;
        factor[j][j] = Sqrt(sum);
      } else {
        factor[i][j] = sum / factor[j][j];
      }
    }
  }
  // The scaled system solved forward and back.
  const auto solve = [&](Vector rhs) {
    for (std::size_t i = 0; i < unknowns; ++i) {
      for (std::size_t k = 0; k < i; ++k) rhs[i] -= factor[i][k] * rhs[k];
      rhs[i] /= factor[i][i];
    }
    for (std::size_t i = unknowns; i-- > 0;) {
      for (std::size_t k = i + 1; k < unknowns; ++k) rhs[i] -= factor[k][i] * rhs[k];
      rhs[i] /= factor[i][i];
    }
    return rhs;
  };
  Solution solution;
  Vector scaled{};
  for (std::size_t i = 0; i < unknowns; ++i) scaled[i] = normal.b[i] * unit[i];
  scaled = solve(scaled);
  for (std::size_t i = 0; i < unknowns; ++i) solution.correction[i] = scaled[i] * unit[i];
  Real norm = 0;
  Real inverse_norm = 0;
  for (std::size_t j = 0; j < unknowns; ++j) {
    Vector column{};
    column[j] = 1;
    column = solve(column);
    Real sum = 0;
    Real inverse_sum = 0;
    for (std::size_t i = 0; i < unknowns; ++i) {
      solution.inverse[i][j] = column[i] * unit[i] * unit[j];
      sum += Abs(normal.N[i][j] * unit[i] * unit[j]);
      inverse_sum += Abs(column[i]);
    }
    norm = sum > norm ? sum : norm;
    inverse_norm = inverse_sum > inverse_norm ? inverse_sum : inverse_norm;
  }
  solution.reciprocal_condition = 1 / (norm * inverse_norm);
  return solution;
}

// How much less certain the station is than one polar point: the larger semi-axis of its a priori
// standard error ellipse (the square root of the larger eigenvalue of the position's cofactors) over
// the larger a priori standard deviation of a polar point at the longest sight, across the sight
// (the direction's times the distance) or along it (the distance's, unless the directions alone fix
// the station).
Real Weakness(const Matrix& inverse, std::span<const Sight> sights, const Estimate& at, bool by_directions) {
  const Real a = inverse[kUnknownX][kUnknownX];
  const Real b = inverse[kUnknownX][kUnknownY];
  const Real c = inverse[kUnknownY][kUnknownY];
  const Real larger = (a + c + Sqrt((a - c) * (a - c) + 4 * b * b)) / 2;
  Real polar = 0;
  for (const Sight& sight : sights) {
    const Real across = sight.direction_sd * RayTo(sight, at).length;
    polar = across > polar ? across : polar;
    if (sight.has_distance && !by_directions) polar = sight.distance_sd > polar ? sight.distance_sd : polar;
  }
  return Sqrt(larger) / polar;
}

// The cause of a station too weak to fix: the references at one point, within
// kFreeStationCollinearity of the longest distance measured, or on one line; or else the danger
// circle where the directions alone fix the station.
FreeStationFault WeakGeometry(std::span<const Sight> sights, bool by_directions) {
  Real longest = 0;
  std::size_t first = 0;
  std::size_t second = 0;
  Real apart = 0;
  for (std::size_t i = 0; i < sights.size(); ++i) {
    if (sights[i].has_distance) longest = sights[i].distance > longest ? sights[i].distance : longest;
    for (std::size_t j = i + 1; j < sights.size(); ++j) {
      const Real dX = sights[j].X - sights[i].X;
      const Real dY = sights[j].Y - sights[i].Y;
      const Real length = Sqrt(dX * dX + dY * dY);
      if (length > apart) {
        apart = length;
        first = i;
        second = j;
      }
    }
  }
  if (apart <= kFreeStationCollinearity * longest) return FreeStationFault::kCollinear;
  const Real lineX = sights[second].X - sights[first].X;
  const Real lineY = sights[second].Y - sights[first].Y;
  bool on_line = true;
  for (const Sight& sight : sights) {
    const Real off = lineX * (sight.Y - sights[first].Y) - lineY * (sight.X - sights[first].X);
    on_line = on_line && Abs(off) <= kFreeStationCollinearity * apart * apart;
  }
  if (on_line) return FreeStationFault::kCollinear;
  return by_directions ? FreeStationFault::kDangerCircle : FreeStationFault::kIllConditioned;
}

// The exact station of two sights with distances: the circles about the references with the
// distances as radii meet on either side of the line through them, at `along` from the first and
// `across` from the line; the one taken is where the angle from the first reference to the second
// turns as the directions do. Where the scale is estimated the distances are first divided by the
// scale that closes the triangle of the two sights at the angle of their directions. None where the
// references coincide.
std::optional<Estimate> FromTwoDistances(const Sight& first, const Sight& second, bool estimate_scale) {
  const Real baseX = second.X - first.X;
  const Real baseY = second.Y - first.Y;
  const Real base = Sqrt(baseX * baseX + baseY * baseY);
  if (!(base > 0)) return std::nullopt;
  const Real angle = second.direction - first.direction;
  Estimate estimate;
  if (estimate_scale) {
    const Real closing = first.distance * first.distance + second.distance * second.distance -
                         2 * first.distance * second.distance * Cos(angle);
    if (closing > 0) estimate.scale = Sqrt(closing) / base;
  }
  const Real r1 = first.distance / estimate.scale;
  const Real r2 = second.distance / estimate.scale;
  const Real along = (r1 * r1 - r2 * r2 + base * base) / (2 * base);
  const Real square = r1 * r1 - along * along;
  const Real across = (square > 0 ? Sqrt(square) : Real(0)) * (Sin(angle) < 0 ? -1 : 1);
  estimate.X = first.X + (along * baseX - across * baseY) / base;
  estimate.Y = first.Y + (along * baseY + across * baseX) / base;
  return estimate;
}

// The station of three sights by their directions alone. As complex numbers X + iY about the first
// reference, the station z sees the second reference a at the angle alpha (their directions'
// difference) from the first when arg((a - z) / -z) = alpha, which for w = 1/z is the line
// Im((1 - a w) e^(-i alpha)) = 0: the inversion makes the circle through the two references and the
// station a line. With the third reference c at beta the two lines meet at the station's w:
//   A_im w_re + A_re w_im = -sin alpha,  A = a e^(-i alpha),
//   C_im w_re + C_re w_im = -sin beta,   C = c e^(-i beta).
// Their determinant over |a| |c| is the sine of the angle at which the two circles cross (the
// inversion keeps angles). The first reference is taken as the one of the three where that sine is
// largest; none where it is 0 for each (the station on the danger circle, or two of the references
// at one point) or w is 0.
std::optional<Estimate> FromThreeDirections(const Sight& p, const Sight& q, const Sight& r) {
  const std::array<const Sight*, 3> order = {&p, &q, &r};
  Real best = 0;
  std::optional<Estimate> estimate;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Sight& centre = *order[i];
    const Sight& second = *order[(i + 1) % 3];
    const Sight& third = *order[(i + 2) % 3];
    const Real aX = second.X - centre.X;
    const Real aY = second.Y - centre.Y;
    const Real cX = third.X - centre.X;
    const Real cY = third.Y - centre.Y;
    const Real alpha = second.direction - centre.direction;
    const Real beta = third.direction - centre.direction;
    const Real cos_alpha = Cos(alpha);
    const Real sin_alpha = Sin(alpha);
    const Real cos_beta = Cos(beta);
    const Real sin_beta = Sin(beta);
    const Real A_re = aX * cos_alpha + aY * sin_alpha;
    const Real A_im = aY * cos_alpha - aX * sin_alpha;
    const Real C_re = cX * cos_beta + cY * sin_beta;
    const Real C_im = cY * cos_beta - cX * sin_beta;
    const Real lengths = Sqrt((aX * aX + aY * aY) * (cX * cX + cY * cY));
    if (!(lengths > 0)) continue;
    const Real determinant = A_im * C_re - A_re * C_im;
    const Real crossing = Abs(determinant) / lengths;
    if (!(crossing > best)) continue;
    const Real w_re = (C_re * -sin_alpha - A_re * -sin_beta) / determinant;
    const Real w_im = (A_im * -sin_beta - C_im * -sin_alpha) / determinant;
    const Real square = w_re * w_re + w_im * w_im;
    if (!(square > 0)) continue;
    best = crossing;
    Estimate found;
    found.X = centre.X + w_re / square;
    found.Y = centre.Y - w_im / square;
    estimate = found;
  }
  return estimate;
}

// The most sights among which the start looks for its best three: every three of at most 12, spaced
// evenly through the list.
constexpr std::size_t kStartCandidates = 12;

// The three-point resection of the three sights whose stations are the least weak by their
// directions (Weakness at their own station, directions alone); none where no three give one.
std::optional<Estimate> FromBestThree(std::span<const Sight> sights) {
  std::vector<const Sight*> candidates;
  const std::size_t count = sights.size() < kStartCandidates ? sights.size() : kStartCandidates;
  for (std::size_t i = 0; i < count; ++i) candidates.push_back(&sights[i * sights.size() / count]);
  std::optional<Estimate> best;
  Real least = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    for (std::size_t j = i + 1; j < candidates.size(); ++j) {
      for (std::size_t k = j + 1; k < candidates.size(); ++k) {
        std::optional<Estimate> found = FromThreeDirections(*candidates[i], *candidates[j], *candidates[k]);
        if (!found) continue;
        std::array<Sight, 3> three = {*candidates[i], *candidates[j], *candidates[k]};
        for (Sight& sight : three) sight.has_distance = false;
        const Reach reach = ReachOf(three, *found);
        if (!(reach.shortest > kFreeStationOnReference * reach.longest)) continue;
        found->o = OrientationAt(three, *found);
        const std::optional<Solution> solution = Solve(NormalEquations(three, *found, 3), 3);
        if (!solution) continue;
        const Real weakness = Weakness(solution->inverse, three, *found, true);
        if (best && !(weakness < least)) continue;
        least = weakness;
        best = found;
      }
    }
  }
  return best;
}

// The pair of sights with distances whose directions are the nearest to square to each other, the
// circles crossing at the angle of the sights; none where every pair's references coincide.
std::optional<Estimate> FromBestTwo(std::span<const Sight> sights, bool estimate_scale) {
  std::optional<Estimate> best;
  Real largest = 0;
  for (std::size_t i = 0; i < sights.size(); ++i) {
    for (std::size_t j = i + 1; j < sights.size(); ++j) {
      if (!sights[i].has_distance || !sights[j].has_distance) continue;
      const Real crossing = Abs(Sin(sights[j].direction - sights[i].direction));
      if (best && !(crossing > largest)) continue;
      std::optional<Estimate> found = FromTwoDistances(sights[i], sights[j], estimate_scale);
      if (!found) continue;
      largest = crossing;
      best = found;
    }
  }
  return best;
}

// The scale that fits the distances best at a station: sum(p d s) / sum(p s^2).
Real ScaleAt(std::span<const Sight> sights, const Estimate& at) {
  Real products = 0;
  Real squares = 0;
  for (const Sight& sight : sights) {
    if (!sight.has_distance) continue;
    const Real length = RayTo(sight, at).length;
    const Real weight = 1 / (sight.distance_sd * sight.distance_sd);
    products += weight * sight.distance * length;
    squares += weight * length * length;
  }
  return squares > 0 ? products / squares : Real(1);
}

// A result rounded once to a double; where it lies beyond the double range, `fits` turns false and
// the result is 0.
class Rounding {
 public:
  double operator()(const Real& value) {
    if (!(Abs(value) < kDoubleOverflowThreshold)) {
      fits_ = false;
      return 0;
    }
    return Store(value);
  }
  [[nodiscard]] bool Fits() const { return fits_; }

 private:
  bool fits_ = true;
};

FreeStation Refused(FreeStationFault fault) {
  FreeStation station;
  station.fault = fault;
  return station;
}

// The sights in extended precision, or the fault of the first input that cannot be one.
FreeStationFault ToSights(std::span<const FreeSight> given, const FreeStationPrecision& precision,
                          std::vector<Sight>& sights) {
  for (const FreeSight& sight : given) {
    if (!std::isfinite(sight.X) || !std::isfinite(sight.Y) || !std::isfinite(sight.direction) ||
        (sight.has_distance && !std::isfinite(sight.distance))) {
      return FreeStationFault::kOverflow;
    }
  }
  if (!std::isfinite(precision.direction_cc) || !(precision.direction_cc > 0) ||
      !std::isfinite(precision.distance_mm) || !std::isfinite(precision.distance_ppm)) {
    return FreeStationFault::kInvalidPrecision;
  }
  const Real direction_sd = static_cast<Real>(precision.direction_cc) / kCcPerGrad * kGradsToRadians;
  for (const FreeSight& sight : given) {
    Sight converted;
    converted.X = sight.X;
    converted.Y = sight.Y;
    converted.direction = sight.direction * kGradsToRadians;
    converted.direction_sd = direction_sd;
    converted.has_distance = sight.has_distance;
    if (sight.has_distance) {
      if (!(sight.distance > 0)) return FreeStationFault::kReferenceOnStation;
      converted.distance = sight.distance;
      converted.distance_sd =
          (precision.distance_mm + static_cast<Real>(precision.distance_ppm) * sight.distance / kMmPerMetre) /
          kMmPerMetre;
      if (!(converted.distance_sd > 0)) return FreeStationFault::kInvalidPrecision;
    }
    sights.push_back(converted);
  }
  return FreeStationFault::kNone;
}

// The station found, every result rounded once; kOverflow where one lies beyond the double range.
FreeStation Found(std::span<const Sight> sights, const Estimate& estimate, const Normal& normal,
                  const Solution& solution, int redundancy, bool estimate_scale) {
  FreeStation station;
  Rounding round;
  station.redundancy = redundancy;
  Real unit_weight = 1;
  if (redundancy > 0) {
    unit_weight = Sqrt(normal.lpl / redundancy);
    station.sd0 = round(unit_weight);
  }
  station.X = round(estimate.X);
  station.Y = round(estimate.Y);
  Real orientation = estimate.o * kRadiansToGrads;
  orientation -= kFullTurn * NearbyInteger(orientation / kFullTurn);
  if (orientation < 0) orientation += kFullTurn;
  station.orientation = round(orientation);
  if (station.orientation == 400) station.orientation = 0;  // within half a unit below a full turn
  const Matrix& cofactors = solution.inverse;
  station.sd_X_mm = round(unit_weight * Sqrt(cofactors[kUnknownX][kUnknownX]) * kMmPerMetre);
  station.sd_Y_mm = round(unit_weight * Sqrt(cofactors[kUnknownY][kUnknownY]) * kMmPerMetre);
  station.sd_orientation_cc = round(unit_weight * Sqrt(cofactors[kUnknownO][kUnknownO]) * kRadiansToGrads * kCcPerGrad);
  if (estimate_scale) {
    station.scale = round(estimate.scale);
    station.sd_scale_ppm = round(unit_weight * Sqrt(cofactors[kUnknownScale][kUnknownScale]) * kPartsPerMillion);
  }
  for (const Sight& sight : sights) {
    const Ray ray = RayTo(sight, estimate);
    const Real residual = WithinHalfTurn(AzimuthOf(ray.dX, ray.dY) - sight.direction - estimate.o);
    FreeSightResidual r;
    r.direction_cc = round(residual * kRadiansToGrads * kCcPerGrad);
    r.linear_mm = round(residual * ray.length * kMmPerMetre);
    if (sight.has_distance) r.distance_mm = round((estimate.scale * ray.length - sight.distance) * kMmPerMetre);
    station.residuals.push_back(r);
  }
  return round.Fits() ? station : Refused(FreeStationFault::kOverflow);
}

}  // namespace

FreeStation FixFreeStation(std::span<const FreeSight> given, const FreeStationPrecision& precision,
                           bool estimate_scale) {
  std::vector<Sight> sights;
  if (const FreeStationFault fault = ToSights(given, precision, sights); fault != FreeStationFault::kNone) {
    return Refused(fault);
  }
  std::size_t distances = 0;
  for (const Sight& sight : sights) distances += sight.has_distance ? 1 : 0;
  const std::size_t unknowns = estimate_scale ? 4 : 3;
  const std::size_t observations = sights.size() + distances;
  if (estimate_scale ? distances == 0 || observations < unknowns : distances < 2 && sights.size() < 3) {
    return Refused(FreeStationFault::kTooFew);
  }
  const int redundancy = static_cast<int>(observations) - static_cast<int>(unknowns);
  // With no distance, or one that only fixes the scale, the directions alone fix the station.
  const bool by_directions = distances == 0 || (estimate_scale && distances == 1);

  std::optional<Estimate> start;
  if (!by_directions) start = FromBestTwo(sights, estimate_scale);
  if (!start && sights.size() >= 3) {
    start = FromBestThree(sights);
    if (start) start->scale = estimate_scale ? ScaleAt(sights, *start) : Real(1);
  }
  if (!start) return Refused(WeakGeometry(sights, by_directions));
  Estimate estimate = *start;

  // Gauss-Newton steps until one corrects by no more than the tolerances, then the normal equations
  // once more at the station found, for its residuals and cofactors. A station too weak at its start
  // that does not converge is refused for its geometry.
  const Real orientation_tolerance = kFreeStationOrientationToleranceGrads * kGradsToRadians;
  const FreeStationFault weak = WeakGeometry(sights, by_directions);
  bool converged = false;
  bool weak_start = false;
  for (int step = 0;; ++step) {
    const Reach reach = ReachOf(sights, estimate);
    if (!(reach.shortest > kFreeStationOnReference * reach.longest)) {
      return Refused(FreeStationFault::kReferenceOnStation);
    }
    if (step == 0) estimate.o = OrientationAt(sights, estimate);
    const Normal normal = NormalEquations(sights, estimate, unknowns);
    const std::optional<Solution> solution = Solve(normal, unknowns);
    if (!solution || solution->reciprocal_condition < kFreeStationMinReciprocalCondition) return Refused(weak);
    const bool too_weak = Weakness(solution->inverse, sights, estimate, by_directions) > kFreeStationMaxWeakness;
    weak_start = step == 0 ? too_weak : weak_start;
    if (converged) {
      return too_weak ? Refused(weak) : Found(sights, estimate, normal, *solution, redundancy, estimate_scale);
    }
    const FreeStationFault unconverged = too_weak || weak_start ? weak : FreeStationFault::kNoConvergence;
    if (step == kFreeStationMaxIterations) return Refused(unconverged);
    const Vector& correction = solution->correction;
    if (Abs(correction[kUnknownX]) > kFreeStationDivergence * reach.longest ||
        Abs(correction[kUnknownY]) > kFreeStationDivergence * reach.longest) {
      return Refused(unconverged);
    }
    estimate.X += correction[kUnknownX];
    estimate.Y += correction[kUnknownY];
    estimate.o += correction[kUnknownO];
    if (estimate_scale) estimate.scale += correction[kUnknownScale];
    converged = Abs(correction[kUnknownX]) <= kFreeStationCoordinateTolerance * reach.longest &&
                Abs(correction[kUnknownY]) <= kFreeStationCoordinateTolerance * reach.longest &&
                Abs(correction[kUnknownO]) <= orientation_tolerance &&
                (!estimate_scale || Abs(correction[kUnknownScale]) <= kFreeStationCoordinateTolerance);
  }
}

}  // namespace polar
