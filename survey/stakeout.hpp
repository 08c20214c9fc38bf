// Setting out a design point from an oriented station: the azimuth to it, the horizontal circle
// reading that points the instrument at it, its distance, and its height against the instrument's.
#pragma once

namespace polar {

// What the instrument is set to for one design point, in grads and metres.
struct SettingOut {
  double azimuth = 0;    // AzimuthGrads: within (0, 400], due +X 400
  double direction = 0;  // the circle reading to set: CircleReading(azimuth, o)
  double distance = 0;   // horizontal, PointsApart
};

// From the station (Xs, Ys) with the orientation constant o, the design point (X, Y): the azimuth
// by AzimuthGrads, the reading by CircleReading, the distance by PointsApart. Setting out the
// reading and the distance by PolarPoint with the same o gives the point back. Raises the
// EMathError of AzimuthGrads before anything is stored (EInvalidOp for a point on the station,
// EOverflow for a difference beyond the range of a double), and EOverflow for a distance beyond it.
SettingOut SetOut(double Xs, double Ys, double o, double X, double Y);

// The horizontal circle reading that points at `azimuth` with the orientation constant o:
// azimuth - o, brought into [0, 400) by whole turns. The difference and the turns are taken in
// extended precision and rounded once; a reading that rounds to 400 is the circle's 0, which it is.
// Raises nothing for finite values.
double CircleReading(double azimuth, double o);

// A design height's difference from the instrument's axis over a station of height
// `station_height`, the instrument `instrument_height` above it: H - (Hs + i), evaluated in
// extended precision and rounded once; raises EOverflow before a difference beyond the range of a
// double is stored.
double HeightOverInstrument(double design_height, double station_height, double instrument_height);

}  // namespace polar
