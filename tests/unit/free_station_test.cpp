// Free stations against an adjustment evaluated here in quadruple precision (113-bit significand) by
// another method: the orientation and the scale eliminated in closed form, the station's two
// coordinates then found by Gauss-Newton steps on difference quotients of the residuals; every
// refusal of bad geometry; and published stations.
#include "survey/free_station.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <iomanip>
#include <limits>
#include <numbers>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"
#include "tests/support/quad.hpp"
#include "tests/support/surveyor.hpp"

namespace polar {

// A station as a failure message shows it.
void PrintTo(const FreeStation& station, std::ostream* out) {
  *out << std::setprecision(17) << "fault " << static_cast<int>(station.fault) << ", (" << station.X << ", "
       << station.Y << "), orientation " << station.orientation << ", scale " << station.scale << ", sd "
       << station.sd_X_mm << ", " << station.sd_Y_mm << " mm, " << station.sd_orientation_cc << " cc, "
       << station.sd_scale_ppm << " ppm, sd0 " << (station.sd0 ? *station.sd0 : -1) << ", redundancy "
       << station.redundancy << ", " << station.residuals.size() << " residuals";
}

namespace {

using testing::Quad;
using testing::Surveyor;

// Under an emulator (the ARM build in CI) and the sanitizers a fifth of them.
#if defined(POLAR_EMULATED) || defined(POLAR_SANITIZE)
constexpr int kStations = 60;
#else
constexpr int kStations = 300;
#endif

class FreeStationTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
};

Quad Pi() {
  return testing::QuadPi();
}

// An angle in radians brought within a half turn of 0.
Quad WithinHalfTurn(Quad angle) {
  const Quad turn = 2 * Pi();
  return angle - turn * floorq(angle / turn + Quad{0.5});
}

// The grads of a full-circle azimuth from (X, Y) to (toX, toY), in [0, 400).
Quad AzimuthGrads(Quad X, Quad Y, Quad toX, Quad toY) {
  const Quad azimuth = atan2q(toY - Y, toX - X) * 200 / Pi();
  return azimuth < 0 ? azimuth + 400 : azimuth;
}

// The reference adjustment: the same observations and weights, another method.
//
// For a station (X, Y) the orientation that fits the directions best is the mean of their azimuths
// less their directions (each within a half turn of the first), and the scale that fits the
// distances best is sum(p d s) / sum(p s^2), both exactly, as each enters its residuals linearly.
// What is left to minimise is v'Pv over X and Y alone, by Gauss-Newton steps whose Jacobian is taken
// by central differences from the residuals themselves.
class Reference {
 public:
  Reference(std::span<const FreeSight> sights, const FreeStationPrecision& precision, bool scale)
      : sights_(sights), scale_(scale), direction_sd_(static_cast<Quad>(precision.direction_cc) / 10000 * Pi() / 200) {
    for (const FreeSight& sight : sights) {
      distance_sd_.push_back(
          sight.has_distance
              ? (precision.distance_mm + static_cast<Quad>(precision.distance_ppm) * sight.distance / 1000) / 1000
              : 0);
    }
  }

  // The residuals v = computed less observed at (X, Y), the orientation and the scale at their best
  // for it: each direction's in radians, then each distance's in metres.
  struct Fit {
    std::vector<Quad> direction;
    std::vector<Quad> distance;
    Quad orientation = 0;  // radians
    Quad scale = 1;
    Quad vpv = 0;
  };

  Fit At(Quad X, Quad Y) const {
    Fit fit;
    Quad first = 0;
    Quad sum = 0;
    for (std::size_t i = 0; i < sights_.size(); ++i) {
      const Quad constant = atan2q(sights_[i].Y - Y, sights_[i].X - X) - sights_[i].direction * Pi() / 200;
      if (i == 0) first = constant;
      fit.direction.push_back(first + WithinHalfTurn(constant - first));
      sum += fit.direction.back();
    }
    fit.orientation = sum / static_cast<Quad>(sights_.size());
    for (Quad& v : fit.direction) {
      v -= fit.orientation;
      fit.vpv += v * v / (direction_sd_ * direction_sd_);
    }
    Quad products = 0;
    Quad squares = 0;
    for (std::size_t i = 0; i < sights_.size(); ++i) {
      if (!sights_[i].has_distance) continue;
      const Quad p = 1 / (distance_sd_[i] * distance_sd_[i]);
      const Quad s = Length(i, X, Y);
      products += p * sights_[i].distance * s;
      squares += p * s * s;
    }
    if (scale_) fit.scale = products / squares;
    for (std::size_t i = 0; i < sights_.size(); ++i) {
      if (!sights_[i].has_distance) continue;
      const Quad v = fit.scale * Length(i, X, Y) - sights_[i].distance;
      fit.distance.push_back(v);
      fit.vpv += v * v / (distance_sd_[i] * distance_sd_[i]);
    }
    return fit;
  }

  // The weighted residuals v / sd, directions first.
  std::vector<Quad> Weighted(const Fit& fit) const {
    std::vector<Quad> weighted;
    for (const Quad v : fit.direction) weighted.push_back(v / direction_sd_);
    std::size_t k = 0;
    for (std::size_t i = 0; i < sights_.size(); ++i) {
      if (sights_[i].has_distance) weighted.push_back(fit.distance[k++] / distance_sd_[i]);
    }
    return weighted;
  }

  // Gauss-Newton from (X, Y) until a step moves the station by less than 1e-20 m: the station, and
  // whether it converged within 50 steps.
  bool Adjust(Quad& X, Quad& Y) const {
    for (int step = 0; step < 50; ++step) {
      const std::array<std::vector<Quad>, 2> J = Jacobian(X, Y);
      const std::vector<Quad> r = Weighted(At(X, Y));
      Quad a = 0, b = 0, c = 0, gX = 0, gY = 0;
      for (std::size_t i = 0; i < r.size(); ++i) {
        a += J[0][i] * J[0][i];
        b += J[0][i] * J[1][i];
        c += J[1][i] * J[1][i];
        gX += J[0][i] * r[i];
        gY += J[1][i] * r[i];
      }
      const Quad determinant = a * c - b * b;
      const Quad dX = -(c * gX - b * gY) / determinant;
      const Quad dY = -(a * gY - b * gX) / determinant;
      X += dX;
      Y += dY;
      if (fabsq(dX) + fabsq(dY) < Quad{1e-20}) return true;
    }
    return false;
  }

  // The cofactors of all the unknowns (X, Y, the orientation in radians and the scale) at the
  // adjusted station: the full model's Jacobian, the coordinates' columns by central differences of
  // its residuals t - r - o and m s - d, inverted by Gauss-Jordan elimination.
  std::vector<std::vector<Quad>> Cofactors(Quad X, Quad Y) const {
    const Fit fit = At(X, Y);
    const std::size_t unknowns = scale_ ? 4 : 3;
    std::vector<std::vector<Quad>> rows;
    const Quad h = Step(X, Y);
    for (std::size_t i = 0; i < sights_.size(); ++i) {
      const auto azimuth = [&](Quad x, Quad y) { return atan2q(sights_[i].Y - y, sights_[i].X - x); };
      rows.push_back({(azimuth(X + h, Y) - azimuth(X - h, Y)) / (2 * h) / direction_sd_,
                      (azimuth(X, Y + h) - azimuth(X, Y - h)) / (2 * h) / direction_sd_, -1 / direction_sd_, 0});
    }
    for (std::size_t i = 0; i < sights_.size(); ++i) {
      if (!sights_[i].has_distance) continue;
      const Quad sd = distance_sd_[i];
      rows.push_back({fit.scale * (Length(i, X + h, Y) - Length(i, X - h, Y)) / (2 * h) / sd,
                      fit.scale * (Length(i, X, Y + h) - Length(i, X, Y - h)) / (2 * h) / sd, 0, Length(i, X, Y) / sd});
    }
    // [N | I] brought to [I | N^-1].
    std::vector<std::vector<Quad>> m(unknowns, std::vector<Quad>(2 * unknowns, 0));
    for (std::size_t i = 0; i < unknowns; ++i) {
      for (std::size_t j = 0; j < unknowns; ++j) {
        for (const std::vector<Quad>& row : rows) m[i][j] += row[i] * row[j];
      }
      m[i][unknowns + i] = 1;
    }
    for (std::size_t k = 0; k < unknowns; ++k) {
      std::size_t pivot = k;
      for (std::size_t i = k + 1; i < unknowns; ++i) pivot = fabsq(m[i][k]) > fabsq(m[pivot][k]) ? i : pivot;
      std::swap(m[k], m[pivot]);
      const Quad divisor = m[k][k];
      for (Quad& value : m[k]) value /= divisor;
      for (std::size_t i = 0; i < unknowns; ++i) {
        if (i == k) continue;
        const Quad factor = m[i][k];
        for (std::size_t j = 0; j < 2 * unknowns; ++j) m[i][j] -= factor * m[k][j];
      }
    }
    std::vector<std::vector<Quad>> inverse;
    for (std::vector<Quad>& row : m)
      inverse.emplace_back(row.begin() + static_cast<std::ptrdiff_t>(unknowns), row.end());
    return inverse;
  }

 private:
  Quad Length(std::size_t i, Quad X, Quad Y) const {
    const Quad dX = sights_[i].X - X;
    const Quad dY = sights_[i].Y - Y;
    return sqrtq(dX * dX + dY * dY);
  }

  // The difference step: 1e-9 of the shortest sight, far above the rounding of the coordinates
  // (2^-112 of 10^7 m) and small enough that the quotient's own error, of the order of the step
  // squared, stays below 1e-17 relative.
  Quad Step(Quad X, Quad Y) const {
    Quad shortest = Length(0, X, Y);
    for (std::size_t i = 1; i < sights_.size(); ++i) shortest = std::min(shortest, Length(i, X, Y));
    return shortest * Quad{1e-9};
  }

  std::array<std::vector<Quad>, 2> Jacobian(Quad X, Quad Y) const {
    const Quad h = Step(X, Y);
    const std::vector<Quad> east = Weighted(At(X + h, Y));
    const std::vector<Quad> west = Weighted(At(X - h, Y));
    const std::vector<Quad> north = Weighted(At(X, Y + h));
    const std::vector<Quad> south = Weighted(At(X, Y - h));
    std::array<std::vector<Quad>, 2> J;
    for (std::size_t i = 0; i < east.size(); ++i) {
      J[0].push_back((east[i] - west[i]) / (2 * h));
      J[1].push_back((north[i] - south[i]) / (2 * h));
    }
    return J;
  }

  std::span<const FreeSight> sights_;
  bool scale_;
  Quad direction_sd_;
  std::vector<Quad> distance_sd_;
};

// A station on grid coordinates with its sights, as a survey would give them: 2 to 8 references
// spread round the station at 30 m to 1.5 km, their coordinates to the millimetre, half of them
// with a distance (both of two), the scale estimated a third of the time where it can be. The
// directions and distances are those of the true station, orientation and scale, with noise of the
// a priori standard deviations where `noisy`, exact to a double's rounding otherwise.
struct Survey {
  std::array<double, 2> station{};  // X, Y
  double orientation = 0;
  double scale = 1;
  bool estimate_scale = false;
  std::vector<FreeSight> sights;
};

Survey Surveyed(Surveyor& surveyor, const FreeStationPrecision& precision, bool noisy) {
  Survey survey;
  survey.station = {5400000 + 200000 * surveyor.Uniform(), 6300000 + 200000 * surveyor.Uniform()};
  const auto [X, Y] = survey.station;
  survey.orientation = 400 * surveyor.Uniform();
  const int count = 2 + static_cast<int>(surveyor.Below(7));
  const double first = 400 * surveyor.Uniform();
  std::size_t distances = 0;
  for (int i = 0; i < count; ++i) {
    const Quad azimuth = (first + (i + 0.6 * (surveyor.Uniform() - 0.5)) * 400 / count) * Pi() / 200;
    const Quad reach = 30 + 1470 * surveyor.Uniform();
    FreeSight sight;
    sight.X = Surveyor::Typed(static_cast<double>(X + reach * cosq(azimuth)), 3);
    sight.Y = Surveyor::Typed(static_cast<double>(Y + reach * sinq(azimuth)), 3);
    sight.has_distance = count == 2 || surveyor.Coin();
    distances += sight.has_distance ? 1 : 0;
    survey.sights.push_back(sight);
  }
  survey.estimate_scale = distances >= 1 && survey.sights.size() + distances >= 4 && surveyor.Below(3) == 0;
  if (survey.estimate_scale) survey.scale = 1 + 2e-4 * (surveyor.Uniform() - 0.5);
  // Noise of standard deviation sd: Surveyor::Noise has 0.001.
  const auto noise = [&](Quad sd) { return noisy ? surveyor.Noise() * 1000 * sd : Quad{0}; };
  for (FreeSight& sight : survey.sights) {
    const Quad direction =
        AzimuthGrads(X, Y, sight.X, sight.Y) - survey.orientation + noise(precision.direction_cc / 10000);
    sight.direction = static_cast<double>(direction - 400 * floorq(direction / 400));
    if (!sight.has_distance) continue;
    const Quad dX = static_cast<Quad>(sight.X) - X;
    const Quad dY = static_cast<Quad>(sight.Y) - Y;
    const Quad length = survey.scale * sqrtq(dX * dX + dY * dY);
    sight.distance =
        static_cast<double>(length + noise((precision.distance_mm + precision.distance_ppm * length / 1000) / 1000));
  }
  return survey;
}

std::string Describe(const Survey& survey) {
  std::ostringstream out;
  out.precision(17);
  out << "station (" << survey.station[0] << ", " << survey.station[1] << "), orientation " << survey.orientation
      << ", scale " << survey.scale << (survey.estimate_scale ? " estimated" : "") << "; sights:";
  for (const FreeSight& sight : survey.sights) {
    out << " (" << sight.X << ", " << sight.Y << ") r " << sight.direction;
    if (sight.has_distance) out << " d " << sight.distance;
  }
  return out.str();
}

// A figure for the test's record, to 3 digits.
std::string Figure(double value) {
  std::ostringstream out;
  out.precision(3);
  out << value;
  return out.str();
}

// The largest differences seen over the random stations.
struct Worst {
  double station_m = 0;
  double orientation_grad = 0;
  double sd_relative = 0;
  double residual = 0;  // cc or mm
};

void Keep(double& worst, double value) {
  worst = std::max(worst, value);
}

// Each of kStations surveys drawn from `seed`, fixed with the default precision and checked by
// `check`: none of them is refused.
template <class Check>
void ForEachStation(std::uint64_t seed, bool noisy, Check check) {
  Surveyor surveyor(seed);
  const FreeStationPrecision precision;
  for (int n = 0; n < kStations && !::testing::Test::HasFatalFailure(); ++n) {
    const Survey survey = Surveyed(surveyor, precision, noisy);
    SCOPED_TRACE(Describe(survey));
    const FreeStation station = FixFreeStation(survey.sights, precision, survey.estimate_scale);
    ASSERT_EQ(station.fault, FreeStationFault::kNone);
    check(survey, station);
  }
}

// Noise-free sights give back the true station to 1e-9 m, within the rounding of its coordinates
// (half a unit of 9.3e-10 m each at 5e6 m), its orientation to 1e-9 grad and its scale to 1e-12:
// what the inputs' own rounding to doubles leaves.
TEST_F(FreeStationTest, NoiseFreeSightsGiveTheTrueStation) {
  Worst worst;
  ForEachStation(20260401, false, [&](const Survey& survey, const FreeStation& station) {
    Keep(worst.station_m, std::hypot(station.X - survey.station[0], station.Y - survey.station[1]));
    Keep(worst.orientation_grad, std::fabs(std::remainder(station.orientation - survey.orientation, 400.0)));
    Keep(worst.residual, std::fabs(station.scale - survey.scale));
  });
  RecordProperty("worst_station_m", Figure(worst.station_m));
  RecordProperty("worst_orientation_grad", Figure(worst.orientation_grad));
  RecordProperty("worst_scale", Figure(worst.residual));
  EXPECT_LE(worst.station_m, 1e-9);
  EXPECT_LE(worst.orientation_grad, 1e-9);
  EXPECT_LE(worst.residual, 1e-12);  // the scale
}

// Noisy sights give the reference adjustment's station to 1e-9 m, within the rounding of its
// coordinates as above, its orientation to 1e-12 grad and its scale to 1e-13; sd0 and the standard
// deviations to 1e-9 of themselves (the reference's cofactors come from difference quotients); every
// residual to 1e-7 cc or mm.
TEST_F(FreeStationTest, NoisySightsGiveTheReferenceAdjustment) {
  const FreeStationPrecision precision;
  Worst worst;
  ForEachStation(20260402, true, [&](const Survey& survey, const FreeStation& station) {
    const Reference reference(survey.sights, precision, survey.estimate_scale);
    Quad X = survey.station[0];
    Quad Y = survey.station[1];
    ASSERT_TRUE(reference.Adjust(X, Y));
    const Reference::Fit fit = reference.At(X, Y);
    const int redundancy =
        static_cast<int>(survey.sights.size() + fit.distance.size()) - (survey.estimate_scale ? 4 : 3);
    EXPECT_EQ(station.redundancy, redundancy);
    const Quad unit_weight = redundancy > 0 ? sqrtq(fit.vpv / redundancy) : Quad{1};
    if (redundancy > 0) {
      ASSERT_TRUE(station.sd0.has_value());
      Keep(worst.sd_relative, static_cast<double>(fabsq(*station.sd0 / unit_weight - 1)));
    } else {
      EXPECT_FALSE(station.sd0.has_value());
    }
    Keep(worst.station_m,
         static_cast<double>(sqrtq((station.X - X) * (station.X - X) + (station.Y - Y) * (station.Y - Y))));
    Quad orientation = fit.orientation * 200 / Pi();
    orientation -= 400 * floorq(orientation / 400);
    Keep(worst.orientation_grad,
         static_cast<double>(fabsq(WithinHalfTurn((station.orientation - orientation) * Pi() / 200) * 200 / Pi())));
    EXPECT_LE(fabsq(station.scale - fit.scale), Quad{1e-13});
    EXPECT_TRUE(station.orientation >= 0 && station.orientation < 400);

    const std::vector<std::vector<Quad>> cofactors = reference.Cofactors(X, Y);
    const auto sd = [&](std::size_t i, Quad unit) { return unit_weight * sqrtq(cofactors[i][i]) * unit; };
    const auto relative = [](double value, Quad expected) { return static_cast<double>(fabsq(value / expected - 1)); };
    Keep(worst.sd_relative, relative(station.sd_X_mm, sd(0, 1000)));
    Keep(worst.sd_relative, relative(station.sd_Y_mm, sd(1, 1000)));
    Keep(worst.sd_relative, relative(station.sd_orientation_cc, sd(2, Quad{200 * 10000} / Pi())));
    if (survey.estimate_scale) Keep(worst.sd_relative, relative(station.sd_scale_ppm, sd(3, 1000000)));

    ASSERT_EQ(station.residuals.size(), survey.sights.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < survey.sights.size(); ++i) {
      const FreeSightResidual& r = station.residuals[i];
      const Quad dX = survey.sights[i].X - X;
      const Quad dY = survey.sights[i].Y - Y;
      Keep(worst.residual, static_cast<double>(fabsq(r.direction_cc - fit.direction[i] * 200 * 10000 / Pi())));
      Keep(worst.residual,
           static_cast<double>(fabsq(r.linear_mm - fit.direction[i] * sqrtq(dX * dX + dY * dY) * 1000)));
      const Quad distance = survey.sights[i].has_distance ? fit.distance[k++] * 1000 : 0;
      Keep(worst.residual, static_cast<double>(fabsq(r.distance_mm - distance)));
    }
  });
  RecordProperty("worst_station_m", Figure(worst.station_m));
  RecordProperty("worst_orientation_grad", Figure(worst.orientation_grad));
  RecordProperty("worst_sd_relative", Figure(worst.sd_relative));
  RecordProperty("worst_residual", Figure(worst.residual));
  EXPECT_LE(worst.station_m, 1e-9);
  EXPECT_LE(worst.orientation_grad, 1e-12);
  EXPECT_LE(worst.sd_relative, 1e-9);
  EXPECT_LE(worst.residual, 1e-7);
}

// A sight from the station (X, Y) of orientation `orientation` to the reference (toX, toY): its exact
// direction and distance rounded once to doubles.
FreeSight Sighted(double X, double Y, double orientation, double toX, double toY, bool with_distance) {
  FreeSight sight;
  sight.X = toX;
  sight.Y = toY;
  const Quad direction = AzimuthGrads(X, Y, toX, toY) - orientation;
  sight.direction = static_cast<double>(direction - 400 * floorq(direction / 400));
  const Quad dX = static_cast<Quad>(toX) - X;
  const Quad dY = static_cast<Quad>(toY) - Y;
  sight.distance = static_cast<double>(sqrtq(dX * dX + dY * dY));
  sight.has_distance = with_distance;
  return sight;
}

// The point at `grads` round the circle of radius `radius` about (1000, 2000).
std::array<double, 2> OnCircle(double grads, double radius) {
  const Quad angle = grads * Pi() / 200;
  return {static_cast<double>(1000 + radius * cosq(angle)), static_cast<double>(2000 + radius * sinq(angle))};
}

// Sights from the station at `grads` round that circle, at `radius` from its centre, to references on
// its circle of radius 100 at `references` grads; the first `distances` of them with a distance.
std::vector<FreeSight> RoundTheCircle(double grads, double radius, std::vector<double> references,
                                      std::size_t distances) {
  const std::array<double, 2> station = OnCircle(grads, radius);
  std::vector<FreeSight> sights;
  for (const double reference : references) {
    const std::array<double, 2> at = OnCircle(reference, 100);
    sights.push_back(Sighted(station[0], station[1], 37.5, at[0], at[1], sights.size() < distances));
  }
  return sights;
}

FreeStation Refusal(FreeStationFault fault) {
  FreeStation station;
  station.fault = fault;
  return station;
}

// Every refusal, with its criterion: nothing but the fault is given, and no floating-point fault is
// left flagged for the next stored result to find.
TEST_F(FreeStationTest, BadGeometryIsRefusedNeverAWrongStation) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const FreeStationPrecision precision;
  FreeSight on_station = Sighted(0, 0, 3, 0, 120, true);
  on_station.distance = 0;
  std::vector<FreeSight> station_on_reference = {Sighted(0, 0, 3, 100, 0, true), Sighted(0, 0, 3, 0, 120, true),
                                                 Sighted(0, 0, 3, 0, 120, false)};
  station_on_reference[2].X = 0;
  station_on_reference[2].Y = 0;
  std::vector<FreeSight> infinite = RoundTheCircle(350, 20, {0, 130, 270}, 0);
  infinite[1].Y = kInf;
  std::vector<FreeSight> not_a_number = RoundTheCircle(350, 20, {0, 130, 270}, 0);
  not_a_number[2].direction = std::numeric_limits<double>::quiet_NaN();
  // A station at X = 2e308, beyond the doubles, seen from references within them.
  const std::vector<FreeSight> beyond = {{1.5e308, -5e307, 250, 7.0710678118654752e307, true},
                                         {1.5e308, 5e307, 150, 7.0710678118654752e307, true},
                                         {1e308, 0, 200, 1e308, true}};
  const struct {
    const char* what;
    std::vector<FreeSight> sights;
    bool scale;
    FreeStationPrecision precision;
    FreeStationFault fault;
  } kCases[] = {
      {"no sight", {}, false, precision, FreeStationFault::kTooFew},
      {"two sights, one distance", RoundTheCircle(350, 20, {0, 130}, 1), false, precision, FreeStationFault::kTooFew},
      {"the scale, three directions and no distance", RoundTheCircle(350, 20, {0, 130, 270}, 0), true, precision,
       FreeStationFault::kTooFew},
      {"the scale, two sights and one distance", RoundTheCircle(350, 20, {0, 130}, 1), true, precision,
       FreeStationFault::kTooFew},
      {"the station on the line of its references",
       {Sighted(0, 0, 10, 100, 0, false), Sighted(0, 0, 10, 250, 0, false), Sighted(0, 0, 10, -300, 0, false)},
       false,
       precision,
       FreeStationFault::kCollinear},
      {"two references at one point",
       {Sighted(0, 0, 10, 100, 50, true), Sighted(0, 0, 10, 100, 50, true)},
       false,
       precision,
       FreeStationFault::kCollinear},
      {"two references 0.1 mm apart",
       {Sighted(0, 0, 10, 100, 50, true), Sighted(0, 0, 10, 100.0001, 50, true)},
       false,
       precision,
       FreeStationFault::kCollinear},
      {"on the circle of its three references", RoundTheCircle(50, 100, {150, 250, 350}, 0), false, precision,
       FreeStationFault::kDangerCircle},
      {"on the circle of its four references", RoundTheCircle(50, 100, {150, 250, 350, 90}, 0), false, precision,
       FreeStationFault::kDangerCircle},
      {"0.5 % of the radius outside the circle", RoundTheCircle(50, 100.5, {150, 250, 350}, 0), false, precision,
       FreeStationFault::kDangerCircle},
      {"1 % of the radius inside the circle", RoundTheCircle(50, 99, {150, 250, 350}, 0), false, precision,
       FreeStationFault::kDangerCircle},
      {"on the circle, its one distance fixing the scale alone", RoundTheCircle(50, 100, {150, 250, 350, 90}, 1), true,
       precision, FreeStationFault::kDangerCircle},
      {"on the circle, the scale and two distances to references 1 m apart",
       RoundTheCircle(50, 100, {150, 150 + 200 / (100 * std::numbers::pi), 300}, 2), true, precision,
       FreeStationFault::kIllConditioned},
      {"a distance of 0",
       {Sighted(0, 0, 3, 100, 0, true), on_station},
       false,
       precision,
       FreeStationFault::kReferenceOnStation},
      {"the station on a reference", station_on_reference, false, precision, FreeStationFault::kReferenceOnStation},
      {"directions and a distance that no station fits",
       {{94.623, 320.813, 85.9916, 0, false},
        {519.547, 382.410, 325.8047, 844.127, true},
        {847.739, 680.198, 84.0810, 0, false}},
       false,
       precision,
       FreeStationFault::kNoConvergence},
      {"an infinite coordinate", infinite, false, precision, FreeStationFault::kOverflow},
      {"a direction not a number", not_a_number, false, precision, FreeStationFault::kOverflow},
      {"a station beyond the doubles", beyond, false, precision, FreeStationFault::kOverflow},
      {"a direction's standard deviation of 0",
       RoundTheCircle(350, 20, {0, 130, 270}, 0),
       false,
       {0, 1, 1.5},
       FreeStationFault::kInvalidPrecision},
      {"a distance's standard deviation below 0",
       RoundTheCircle(350, 20, {0, 130, 270}, 3),
       false,
       {3, 1, -100},
       FreeStationFault::kInvalidPrecision},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(FixFreeStation(c.sights, c.precision, c.scale), Refusal(c.fault));
    // WebAssembly has no floating-point flags to test.
#if defined(FE_INVALID)
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
#endif
  }
}

// Two distances alone leave two stations, one either side of the line through the references; with
// their directions the station is the one where the second reference lies as far round from the first
// as they say. Either side of three lines, with the angle between the sights acute, obtuse and
// nearly straight.
TEST_F(FreeStationTest, TwoDistancesTakeTheSideTheirDirectionsShow) {
  const struct {
    std::array<double, 2> first, second, station;
  } kCases[] = {
      {{1000, 1000}, {1000, 1400}, {1150, 1250}}, {{1000, 1000}, {1000, 1400}, {850, 1250}},
      {{5000, 200}, {5600, 900}, {5050, 800}},    {{5000, 200}, {5600, 900}, {5550, 300}},
      {{-300, -300}, {300, 300}, {0.5, -0.5}},    {{-300, -300}, {300, 300}, {-0.5, 0.5}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "station (" << c.station[0] << ", " << c.station[1] << ")");
    const std::vector<FreeSight> sights = {Sighted(c.station[0], c.station[1], 123.4, c.first[0], c.first[1], true),
                                           Sighted(c.station[0], c.station[1], 123.4, c.second[0], c.second[1], true)};
    const FreeStation station = FixFreeStation(sights, FreeStationPrecision{}, false);
    EXPECT_EQ(station.fault, FreeStationFault::kNone);
    EXPECT_LE(std::hypot(station.X - c.station[0], station.Y - c.station[1]), 1e-9);
  }
}

// Radians as the GeoEasy demo field book stores its directions, in grads.
double Grads(double radians) {
  return radians * 200 / std::numbers::pi;
}

// A three-point resection as published: GeoEasy's Step by Step tutorial, "Resection" (doc/
// step_by_step.rst of https://github.com/zsiki/GeoEasy), station 5003 from 14, 12 and 13, whose
// coordinates it lists (E 91164.160 N 4415.080, E 90661.580 N 1475.280, E 84862.540 N 3865.360), with
// the directions of its demo field book (demodata/test1.geo, radians), to E 89398.550 N 2775.210.
// Redundancy 0: the directions' a priori 3 cc give the standard deviations.
TEST_F(FreeStationTest, PublishedThreePointResection) {
  const std::vector<FreeSight> sights = {{4415.080, 91164.160, Grads(1.730901197), 0, false},
                                         {1475.280, 90661.580, Grads(3.279187624), 0, false},
                                         {3865.360, 84862.540, Grads(5.856845004), 0, false}};
  const FreeStation station = FixFreeStation(sights, FreeStationPrecision{}, false);
  ASSERT_EQ(station.fault, FreeStationFault::kNone);
  EXPECT_EQ((std::array{std::round(station.X * 1000), std::round(station.Y * 1000)}),
            (std::array{2775210.0, 89398550.0}));
  EXPECT_EQ(station.redundancy, 0);
  EXPECT_FALSE(station.sd0.has_value());
}

// A station from two distances as published: the same tutorial's "Arcsection", 5002 from 11 (E
// 91515.440 N 2815.220) at 954.730 m and 12 (E 90661.580 N 1475.280) at 1117.280 m, to E 90587.628 N
// 2590.110, the intersection its note says a third observation must choose. Here the directions of
// 5002's own sights in the field book choose it, given 1e6 cc (100 grads) so that they do nothing
// else: the station is the intersection, to the published millimetre.
TEST_F(FreeStationTest, PublishedStationFromTwoDistances) {
  const std::vector<FreeSight> sights = {{2815.220, 91515.440, Grads(3.943905966), 954.730, true},
                                         {1475.280, 90661.580, Grads(5.686428147), 1117.280, true}};
  const FreeStation station = FixFreeStation(sights, FreeStationPrecision{1e6, 1, 1.5}, false);
  ASSERT_EQ(station.fault, FreeStationFault::kNone);
  EXPECT_EQ((std::array{std::round(station.X * 1000), std::round(station.Y * 1000)}),
            (std::array{2590110.0, 90587628.0}));
  EXPECT_EQ(station.redundancy, 1);
}

}  // namespace
}  // namespace polar
