// The typed values of random surveys on realistic grid coordinates, drawn from a fixed seed: the
// survey differential set, and the rare case of references either side of the circle's zero.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "tests/support/survey_run.hpp"

namespace polar::testing {

// The seed of the survey differential set.
inline constexpr std::uint64_t kSurveySeed = 20240611;

// What a surveyor would type, drawn from a fixed seed.
class Surveyor {
 public:
  explicit Surveyor(std::uint64_t seed) : bits_(seed) {}

  // Uniform in [0, 1).
  double Uniform() { return static_cast<double>(bits_() >> 11) * 0x1p-53; }
  bool Coin() { return (bits_() >> 63) != 0; }
  std::uint64_t Below(std::uint64_t n) { return bits_() % n; }

  // Instrument noise, nearly normal with a standard deviation of 1 milligrad (twelve uniforms).
  double Noise() {
    double sum = -6;
    for (int i = 0; i < 12; ++i) sum += Uniform();
    return sum * 0.001;
  }

  // value to `places` decimals, as the double nearest to that decimal: the scaled value rounds to
  // a whole number below 2^53, held exactly, and the division of two exact doubles is rounded
  // correctly, so the quotient is the double that reading the typed decimal gives.
  static double Typed(double value, int places) {
    const double scale = places == 2 ? 100 : places == 3 ? 1000 : 10000;
    return std::nearbyint(value * scale) / scale;
  }
  double Typed(double value) { return Typed(value, 2 + static_cast<int>(Below(3))); }

  // An instrument reading of a direction: brought into [0, 400) and given to 4 decimals.
  static double Reading(double direction) {
    double turn = std::fmod(direction, 400.0);
    if (turn < 0) turn += 400;
    double units = std::nearbyint(turn * 10000);
    if (units >= 4000000) units -= 4000000;
    return units / 10000;
  }

  // 1 m to 2 km, a quarter of the time below 20 m, where rounded coordinates turn the direction most.
  double Distance() { return Below(4) == 0 ? 1 + 19 * Uniform() : 1 + 1999 * Uniform(); }

  // A reference point: mostly in a random direction, one time in eight exactly on an axis through the
  // station, one time in eight a ten-thousandth to a hundredth of a metre off one.
  void ReferencePoint(double Xs, double Ys, double& X, double& Y) {
    const double distance = Coin() ? Distance() : -Distance();
    const double off = static_cast<double>(1 + Below(100)) * (Coin() ? 0.0001 : -0.0001);
    switch (Below(16)) {
      case 0: X = Typed(Xs + distance), Y = Ys; break;
      case 1: X = Xs, Y = Typed(Ys + distance); break;
      case 2: X = Typed(Xs + distance), Y = Typed(Ys + off, 4); break;
      case 3: X = Typed(Xs + off, 4), Y = Typed(Ys + distance); break;
      default: {
        const double angle = 2 * std::numbers::pi * Uniform();
        X = Typed(Xs + distance * std::cos(angle));
        Y = Typed(Ys + distance * std::sin(angle));
      }
    }
  }

  // The station, A, B and the new point; every direction is measured against one orientation offset,
  // a quarter of the time within 0.02 grads of the full turn either side.
  SurveyInput Next() {
    SurveyInput s{};
    s.Xs = Typed(5.0e6 + 1.0e6 * Uniform());
    s.Ys = Typed(4.0e6 + 4.0e6 * Uniform());
    const double offset = Below(4) != 0 ? 400 * Uniform() : Coin() ? 0.02 * Uniform() : 400 - 0.02 * Uniform();
    ReferencePoint(s.Xs, s.Ys, s.XA, s.YA);
    s.rA = Reading(TrueAzimuth(s.XA - s.Xs, s.YA - s.Ys) - offset + Noise());
    ReferencePoint(s.Xs, s.Ys, s.XB, s.YB);
    s.rB = Reading(TrueAzimuth(s.XB - s.Xs, s.YB - s.Ys) - offset + Noise());
    s.rP = Reading(400 * Uniform() - offset + Noise());
    s.d = std::nearbyint(Distance() * 1000) / 1000;
    return s;
  }

  // A survey whose two orientation constants lie nearly two turns apart: the reference points
  // almost in one direction, one due +X (azimuth 400) and the other a hair to its left (just above
  // 0), with the circle's zero between their readings, as the instrument's noise can put it: the
  // first reads just past 0, the second just short of 400. Either of A and B may be the first.
  SurveyInput TwiceAcrossTheSeam() {
    SurveyInput s{};
    s.Xs = Typed(5.0e6 + 1.0e6 * Uniform());
    s.Ys = Typed(4.0e6 + 4.0e6 * Uniform());
    const double ahead_X = Typed(s.Xs + Distance());
    const double left_X = Typed(s.Xs + Distance());
    const double left_Y = Typed(s.Ys + static_cast<double>(1 + Below(10)) * 0.0001, 4);
    const double past_zero = static_cast<double>(1 + Below(30)) / 10000;
    const double short_of_full = 400 - static_cast<double>(1 + Below(30)) / 10000;
    const bool a_ahead = Coin();
    s.XA = a_ahead ? ahead_X : left_X;
    s.YA = a_ahead ? s.Ys : left_Y;
    s.rA = a_ahead ? past_zero : short_of_full;
    s.XB = a_ahead ? left_X : ahead_X;
    s.YB = a_ahead ? left_Y : s.Ys;
    s.rB = a_ahead ? short_of_full : past_zero;
    s.rP = Reading(400 * Uniform() + Noise());
    s.d = std::nearbyint(Distance() * 1000) / 1000;
    return s;
  }

 private:
  static double TrueAzimuth(double dX, double dY) {
    const double azimuth = std::atan2(dY, dX) * (200 / std::numbers::pi);
    return azimuth < 0 ? azimuth + 400 : azimuth;
  }

  std::mt19937_64 bits_;
};

}  // namespace polar::testing
