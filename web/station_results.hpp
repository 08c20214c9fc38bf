// A station run for the page: polar-station's run in memory, and its results gathered from the
// run's events as one JSON document, numbers as the report and the CSV write them:
//   {"known_lists": [{"file", "points", "read_by": "header" | "position" | "gsi",
//                     "columns": [{"axis": "id" | "X" | "Y" | "H" | "code", "name"}],
//                     "ignored": [name]}],
//    "stations": [{"id", "file", "line", "X", "Y",
//                  "orientation": {"how": "plain mean" | "weighted mean" | "in the field",
//                                  "mean"} or null,
//                  "references": [{"id", "X", "Y", "distance", "azimuth", "orientation",
//                                  "residual_cc", "residual_mm", "report_line"}],
//                  "spreads": [{"id", "sights", "direction_cc", "distance_mm"}]}],
//    "points": [{"station", "id", "line", "X", "Y", "H", "code"}],
//    "refused_stations": [{"id", "file", "line", "station", "cause", "skipped",
//                          "reference": {"index", "id", "residual_cc", "limit_cc"} or null}],
//    "refused_lines": [{"file", "line", "reason"}],
//    "failed_inputs": [{"name", "message"}]}
// A list's columns are those its points were taken from, in the order of the axes (by position,
// in their order, without names). Every station whose record was taken is in "stations", in input
// order; "station" is an index there (null for a station refused for its record); "report_line" is
// the index of the reference's line in the report (null, and the residuals too, for a station
// never oriented); "reference" is the one over the residual limit, an index in its station's
// references; a point's "H" is there only where it has a height, its "code" only where it has one.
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

StationPageRun RunStationForPage(const station::Options& options, std::span<const station::NamedInput> inputs);

}  // namespace polar::page
