// polar-station's options, and its run in memory: what the program does between its command line
// and its devices, so that tests, fuzzers and the page run it over bytes in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "station/causes.hpp"
#include "survey/free_station.hpp"
#include "survey/height.hpp"

namespace polar::station {

enum class Format : std::uint8_t {
  kText,   // one line a point: the id, X and Y in aligned columns, then H and the code if any
  kCsv,    // RFC 4180, the header station,id,X,Y (then H,code if any)
  kPnezd,  // the CAD programs' point file: id,northing,easting,height,code, no header
  kDxf,    // a DXF R12 drawing: a POINT and a TEXT of its id a point, a layer a code
};

// How the inputs are read: each by its content (a GSI block on its first line that is not blank,
// or the station format), or all in the one format --input names.
enum class InputFormat : std::uint8_t {
  kByContent,
  kGsi,
  kStation,
};

// The station --station names for the observations before the first station block of each GSI
// input: its id, and its coordinates where given; otherwise they are looked up as a code block's
// station is.
struct GivenStation {
  std::string id;
  bool has_coordinates = false;
  double X = 0;
  double Y = 0;
  bool has_height = false;
  double H = 0;
};

// Two sights of one id in a GSI setup are one point, and averaged, when the points they give lie
// within this many metres of each other: a second face or a second round lies within millimetres,
// a second point with the same number (a numbering begun again) is metres away.
inline constexpr double kDefaultSamePointMetres = 0.1;

// How a known list's columns X and Y are taken, and the second and third columns of a list without
// a header: X the northing (this program's sense), or X the easting (as GIS tools have it).
enum class KnownAxes : std::uint8_t {
  kNorthEast,
  kEastNorth,
};

// How the station format writes its angles, every direction and zenith angle of it (--angles): in
// grads, in decimal degrees, or in degrees, minutes and seconds as D.MMSS (123.4530 for
// 123 degrees 45' 30", any digits after them a decimal of the seconds). A GSI word gives its own.
enum class AngleUnit : std::uint8_t {
  kGrads,
  kDegrees,
  kDms,
};

struct Options {
  Format format = Format::kText;
  bool weighted = false;       // --weighted: the mean orientation weighted by the distances
  bool limited = false;        // --max-residual given
  double max_residual_cc = 0;  // its value, in cc
  // --input
  InputFormat input = InputFormat::kByContent;
  bool oriented = false;                          // --oriented: the directions are azimuths
  bool spread_limited = false;                    // --max-spread given
  double max_spread_cc = 0;                       // its value, in cc
  KnownAxes known_axes = KnownAxes::kNorthEast;   // --known-axes
  bool has_station = false;                       // --station given
  GivenStation station{};                         // its value
  double same_point_m = kDefaultSamePointMetres;  // --same-point
  HeightTerms heights{};                          // --refraction, --no-curvature
  bool height_limited = false;                    // --max-height-residual given
  double max_height_residual_mm = 0;              // its value, in mm
  AngleUnit angles = AngleUnit::kGrads;           // --angles
  // A free station's adjustment: the a priori standard deviations (--direction-sd, --distance-sd,
  // --distance-ppm), a scale estimated (--scale), the limit on the distance residuals.
  FreeStationPrecision precision{};
  bool estimate_scale = false;
  bool distance_limited = false;        // --max-distance-residual given
  double max_distance_residual_mm = 0;  // its value, in mm
};

// One input as if it were a file: its name as messages show it ("-" for standard input) and its
// bytes.
struct NamedInput {
  std::string_view name;
  std::string_view bytes;
};

// What a run wrote to each stream, and its exit status.
struct MemoryRun {
  std::string points;                // standard output: the points, or with design lists the design points set out
  std::string report;                // the orientation report (standard error, or --report FILE)
  std::string errors;                // the messages of refused records and stations (standard error)
  std::vector<RunMessage> messages;  // those messages as data, one a line of `errors`
  int status = 0;
};

class StationObserver;

// Runs the records of `inputs`, in order, exactly as polar-station runs them from files, with the
// coordinate lists `known` read first as --known reads them, then the design points' lists
// `stakeout` as --stakeout reads them. `observer`, when given, is told the run's events
// (station/events.hpp) as the text output is, each just after it. With design lists the design
// points set out are written in the text format, or in CSV for any other format (the command line
// takes only text and csv with --stakeout).
MemoryRun RunInMemory(const Options& options, std::span<const NamedInput> inputs,
                      std::span<const NamedInput> known = {}, std::span<const NamedInput> stakeout = {},
                      StationObserver* observer = nullptr);

}  // namespace polar::station
