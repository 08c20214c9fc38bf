// Free stations in a whole run: a station neither given nor known fixed from its references, its
// report block, its row among the points, its refusals, and a later setup on it; the station format
// and a GSI file of the same decimals alike.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/fpenv.hpp"
#include "station/station.hpp"
#include "survey/free_station.hpp"

namespace polar::station {
namespace {

// F1 stands at (1000, 1000), orientation 50, A, B and C at 141.421 m (the true distance is
// 141.42136) on azimuths 50, 150 and 250; A and B with distances.
constexpr std::string_view kFree =
    "station F1\nref A 1100 1100 0 141.421\nref B 900 1100 100 141.421\nref C 900 900 200\npoint 101 50 100\n";
constexpr std::string_view kFreeReport =
    "station F1: free station from 3 references, redundancy 2\n"
    "  X 1000.000 (sd 0.1 mm), Y 1000.000 (sd 0.1 mm)\n"
    "  orientation 50.0000 (sd 0.5 cc), sd of unit weight 0.26\n"
    "  ref                  distance      azimuth   residual   deviation    distance\n"
    "  A                     141.421      50.0000    -0.4 cc     -0.1 mm      0.2 mm\n"
    "  B                     141.421     150.0001     0.3 cc      0.1 mm      0.3 mm\n"
    "  C                     141.421     250.0000     0.0 cc      0.0 mm\n"
    "  largest residual -0.4 cc, largest distance residual 0.3 mm\n";
constexpr std::string_view kFreePoints =
    "F1                 1000.000       1000.000                free-station\n"
    "101                1000.000       1100.000\n";

MemoryRun RunFile(std::string_view name, std::string_view text, const Options& options = {}) {
  const NamedInput inputs[] = {{name, text}};
  return RunInMemory(options, inputs);
}

TEST(FreeStationRun, IsFixedFromItsReferencesAndWrittenWithItsPoints) {
  const MemoryRun run = RunFile("f.txt", kFree);
  EXPECT_EQ(run.points, kFreePoints);
  EXPECT_EQ(run.report, kFreeReport);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);

  // The GSI file of the same decimals: the station by a code block that no list names.
  constexpr std::string_view gsi =
      "110001+0000000A 81..10+01100000 82..10+01100000\n"
      "110002+0000000B 81..10+01100000 82..10+00900000\n"
      "110003+0000000C 81..10+00900000 82..10+00900000\n"
      "410004+00000002 42....+000000F1\n"
      "110005+0000000A 21.102+00000000 22.102+10000000 31..00+00141421\n"
      "110006+0000000B 21.102+10000000 22.102+10000000 31..00+00141421\n"
      "110007+0000000C 21.102+20000000 22.102+10000000\n"
      "110008+00000101 21.102+05000000 22.102+10000000 31..00+00100000\n";
  const MemoryRun from_gsi = RunFile("f.gsi", gsi);
  EXPECT_EQ(from_gsi.points, run.points);
  EXPECT_EQ(from_gsi.report, run.report);
  EXPECT_EQ(from_gsi.errors, "");

  // In CSV its row has its code; with --scale the block gives the scale.
  Options csv;
  csv.format = Format::kCsv;
  EXPECT_EQ(RunFile("f.txt", kFree, csv).points,
            "station,id,X,Y,H,code\r\nF1,F1,1000.000,1000.000,,free-station\r\nF1,101,1000.000,1100.000,,\r\n");
  Options scale;
  scale.estimate_scale = true;
  const std::string scaled = RunFile("f.txt", kFree, scale).report;
  EXPECT_NE(scaled.find("\n  scale "), std::string::npos) << scaled;
  EXPECT_NE(scaled.find(" ppm (sd "), std::string::npos) << scaled;
}

// Fixed, it is a known station: a later record by its id takes it, as a point computed before.
TEST(FreeStationRun, IsKnownToTheSetupsAfterIt) {
  const std::string text = std::string(kFree) + "station F1\nref A 1100 1100 0\npoint 102 150 10\n";
  const MemoryRun run = RunFile("f.txt", text);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.points, std::string(kFreePoints) + "102                 990.000       1000.000\n");
  EXPECT_NE(run.report.find("  the station from point F1, station F1\n"), std::string::npos) << run.report;
}

// Design points are set out from it as from a known station: its coordinates and its orientation
// as the adjustment found them, not as they are written.
TEST(FreeStationRun, SetsOutDesignPoints) {
  const NamedInput inputs[] = {{"f.txt", kFree}};
  const NamedInput design[] = {{"d.csv", "id,X,Y\nP1,1050,1050\nP2,900,1000\n"}};
  const MemoryRun run = RunInMemory({}, inputs, {}, design);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.points,
            "F1          P1             50.0000  399.9999      70.711\n"
            "F1          P2            200.0001  150.0001     100.000\n");
}

// Its height from references of known height, given to its points and its own row.
TEST(FreeStationRun, TakesItsHeightFromItsReferences) {
  const MemoryRun run = RunFile("f.txt",
                                "station F1 i=1.5\n"
                                "ref A 1100 1100 0 141.421 h=101.5 z=100 s=141.421 t=1.5\n"
                                "ref B 900 1100 100 141.421 h=101.5 z=100 s=141.421 t=1.5\n"
                                "ref C 900 900 200\n"
                                "point 101 50 s=100 z=99 code=tree\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.points,
            "F1                 1000.000       1000.000        101.499 free-station\n"
            "101                1000.000       1099.988        104.570 tree\n");
  EXPECT_TRUE(run.report.ends_with("  height 101.499, 2 references, largest residual 0.0 mm\n")) << run.report;
}

// What does not fix a station refuses it with its cause, and nothing of it is written; a limit
// refuses it after its block.
TEST(FreeStationRun, IsRefusedWithItsCauseWhereItsReferencesDoNotFixIt) {
  const std::string_view free = "station F1 not oriented: a free station (neither known nor computed), ";
  Options distance_limit;
  distance_limit.distance_limited = true;
  distance_limit.max_distance_residual_mm = 10;
  const Options none;
  Options direction_limit;
  direction_limit.limited = true;
  direction_limit.max_residual_cc = 5;
  // A's distance 8 cm long.
  constexpr std::string_view kLong =
      "station F1\nref A 1100 1100 0 141.5\nref B 900 1100 100 141.421\nref C 900 900 200\npoint 101 50 100\n";
  const struct Case {
    std::string_view what;
    std::string_view text;
    const Options* options;
    std::string cause;
  } cases[] = {
      {"two references, no distance", "station F1\nref A 1100 1100 0\nref B 900 1100 100\npoint 101 50 100\n", &none,
       std::string(free) + "too few references to fix it: 3, or 2 with distances"},
      {"one reference with its distance", "station F1\nref A 1100 1100 0 141.421\npoint 101 50 100\n", &none,
       std::string(free) + "too few references to fix it: 3, or 2 with distances"},
      {"references on one line",
       "station F1\nref A 1100 1000 0\nref B 1200 1000 0.0001\nref C 1300 1000 0.0002\npoint 101 50 100\n", &none,
       std::string(free) + "its references on one line"},
      // (1000 + 100 sqrt 2, 1000) lies on the circle through A, B and C, centred at (1000, 1000).
      {"on the danger circle",
       "station F1\nref A 1100 1100 75\nref B 900 1100 125\nref C 900 900 175\npoint 101 50 100\n", &none,
       std::string(free) + "on or near the circle through its references"},
      {"a distance residual over the limit", kLong, &distance_limit,
       "station F1 not oriented: distance residual -54.1 mm of reference A over the limit 10.0 mm"},
      {"a direction residual over the limit", kLong, &direction_limit,
       "station F1 not oriented: residual -73.6 cc of reference B over the limit 5.0 cc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MemoryRun run = RunFile("f.txt", c.text, *c.options);
    EXPECT_EQ(run.points, "");
    EXPECT_EQ(run.errors, "polar-station: f.txt:1: " + c.cause + "; 1 point skipped\n");
    EXPECT_EQ(run.status, 1);
  }
}

// The distance limit holds a residual of its own size and refuses it a step under: the run's
// adjustment is FixFreeStation's of the same sights, bit for bit.
TEST(FreeStationRun, TheDistanceLimitHoldsAResidualOfItsOwnSize) {
  SetFloatEnvironment();
  const FreeSight sights[] = {{1100, 1100, 0, 141.5, true}, {900, 1100, 100, 141.421, true}, {900, 900, 200, 0, false}};
  const FreeStation fix = FixFreeStation(sights, {}, false);
  ASSERT_EQ(fix.fault, FreeStationFault::kNone);
  const double largest = std::fmax(std::fabs(fix.residuals[0].distance_mm), std::fabs(fix.residuals[1].distance_mm));
  constexpr std::string_view kLong =
      "station F1\nref A 1100 1100 0 141.5\nref B 900 1100 100 141.421\nref C 900 900 200\npoint 101 50 100\n";
  for (const double limit : {largest, std::nextafter(largest, 0.0)}) {
    SCOPED_TRACE(limit);
    Options options;
    options.distance_limited = true;
    options.max_distance_residual_mm = limit;
    const MemoryRun run = RunFile("f.txt", kLong, options);
    EXPECT_EQ(run.status, limit < largest ? 1 : 0) << run.errors;
    EXPECT_EQ(run.points.empty(), limit < largest) << run.points;
  }
}

}  // namespace
}  // namespace polar::station
