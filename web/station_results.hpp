// A station run for the page: polar-station's run in memory, and its results gathered from the
// run's events as one JSON document, numbers as the report and the CSV write them:
//   {"known_lists": [{"file", "points", "read_by": "header" | "position" | "gsi",
//                     "columns": [{"axis": "id" | "X" | "Y" | "H" | "code", "name"}],
//                     "ignored": [name]}],
//    "stations": [{"id", "file", "line", "X", "Y", "computed_from",
//                  "orientation": {"how": "plain mean" | "weighted mean" | "in the field",
//                                  "mean"} or null,
//                  "free": {"orientation", "sd_X_mm", "sd_Y_mm", "sd_orientation_cc", "redundancy",
//                           "sd0", "scale_ppm", "sd_scale_ppm"} or null,
//                  "height": {"H", "from": "given" | "references"} or null,
//                  "heights_refused": {"index", "id", "residual_mm", "limit_mm",
//                                      "without_height"} or null,
//                  "references": [{"id", "X", "Y", "distance", "azimuth", "orientation",
//                                  "computed_from", "residual_cc", "residual_mm",
//                                  "distance_residual_mm", "height": {"known", "station",
//                                  "residual_mm"} or null}],
//                  "spreads": [{"id", "sights", "direction_cc", "distance_mm"}]}],
//    "points": [{"station", "id", "line", "X", "Y", "H", "code", "free_station": true}],
//    "set_out": [{"station", "id", "azimuth", "direction", "distance", "height", "dH"}],
//    "refused_stations": [{"id", "file", "line", "station", "cause", "skipped",
//                          "reference": {"index", "id", "residual_cc", "limit_cc"}
//                                       or {"index", "id", "distance_residual_mm", "limit_mm"} or null,
//                          "free_fault"}],
//    "messages": [{"cause", "file", "line", "args": {name: value}}]}
// A list's columns are those its points were taken from, in the order of the axes (by position,
// in their order, without names). Every station whose record was taken is in "stations", in input
// order; "station" is an index there (null for a station refused for its record); the residuals are
// null for a station never oriented; "reference" is the one over the residual limit, an index in
// its station's references; a point's "H" is there only where it has a height, its "code" only where it has one.
// A free station's "X" and "Y" are those it was fixed at (0 until then, and where it was not),
// "free" its adjustment's figures ("scale_ppm" and "sd_scale_ppm" only with --scale, "sd0" null at
// redundancy 0); its row among the points has "free_station"; "distance_residual_mm" is null but
// for a free station's reference with a distance; "free_fault" null but for a free station not
// fixed. "set_out" holds the design points set out (the page's --stakeout list), "height" and
// "dH" only where the point and its station have heights; angles in the writer's form, as strings.
// "computed_from" is the station whose run computed the point's coordinates, "" for a known one; a
// reference's "height" is its part in its station's height; "heights_refused" names the reference
// whose height residual is over --max-height-residual. Angles and residuals as the report writes
// them.
// "messages" holds one entry for each line the run writes to standard error, in their order: its
// cause's name (station/causes.hpp), the input or stream it concerns ("file", null for none), its
// line there (null for none), and the parts of its text by name, each as the message writes it,
// with "fault" the name of the fault the cause names, where it names one.
// Lines and counts are numbers, every other value a string.
#pragma once

#include <span>
#include <string>

#include "station/station.hpp"

namespace polar::page {

struct StationPageRun {
  station::MemoryRun run;  // the bytes of each stream, and the exit status
  std::string results;     // the JSON document
};

// The results of a refused command line: {"messages": [its message]}, as above.
std::string RefusedLineResults(const station::Reason& refusal);

// Every cause's name, in the order of the enumeration (station/causes.hpp): a JSON array.
std::string CauseNames();

StationPageRun RunStationForPage(const station::Options& options, std::span<const station::NamedInput> inputs,
                                 std::span<const station::NamedInput> known = {},
                                 std::span<const station::NamedInput> stakeout = {});

}  // namespace polar::page
