// Whole runs with design points to set out: their lines in the text and CSV formats, with and
// without heights, for every station oriented and none refused; their lists in the dialects of the
// known lists; the design points refused, line by line. Each run's points, messages and status
// compared whole, and its report with the same run's without the lists: it gains the lists' lines
// and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "station/station.hpp"

namespace polar::station {
namespace {

// Station S1 at (1000, 1000), oriented 50 by A and B; with h and i, its height and its instrument's.
// D1, D2 and D3 lie 70.711 m at 50 grads, 100 m at 200 and 100 m at 300 from it: the readings to
// set are 0, 150 and 250.
const std::string kS1 = "station S1 1000 1000\nref A 1100 1100 0\nref B 900 1100 100\n";
const std::string kS1Heights = "station S1 1000 1000 h=100 i=1.5\nref A 1100 1100 0\nref B 900 1100 100\n";
constexpr std::string_view kDesign = "D1 1050 1050\nD2 900 1000\nD3 1000 900\n";
const std::string kDesignRead = "list d.txt: 3 points; no header, by position: id, X, Y\n";
// D1 at 101.2 m, D2 without a height.
constexpr std::string_view kHeights = "id,X,Y,H\nD1,1050,1050,101.2\nD2,900,1000,\n";
const std::string kHeightsRead = "list d.txt: 2 points; id 'id', X 'X', Y 'Y', H 'H'\n";
const std::string kS1Lines =
    "S1          D1             50.0000    0.0000      70.711\n"
    "S1          D2            200.0000  150.0000     100.000\n"
    "S1          D3            300.0000  250.0000     100.000\n";

// The options of the cases.
const Options kText{};
const Options kCsv{.format = Format::kCsv};
const Options kResidualLimit{.limited = true, .max_residual_cc = 10};
const Options kHeightLimit{.heights = {.curvature = false}, .height_limited = true, .max_height_residual_mm = 10};
const Options kOriented{.oriented = true};
const Options kEastNorth{.known_axes = KnownAxes::kEastNorth};

struct Case {
  const Options& options;
  std::string input;  // in.txt
  std::vector<NamedInput> lists;
  std::string points;
  std::string lists_report;  // the lists' lines, before the stations' blocks
  std::string errors;
};

// The run's points and messages as the case states them, its status 1 where a message is, and its
// report the lists' lines and then that of the run without them.
void ExpectCase(const Case& c) {
  const NamedInput inputs[] = {{"in.txt", c.input}};
  const MemoryRun run = RunInMemory(c.options, inputs, {}, c.lists);
  EXPECT_EQ(run.points, c.points) << c.input;
  EXPECT_EQ(run.report, c.lists_report + RunInMemory(c.options, inputs).report) << c.input;
  EXPECT_EQ(run.errors, c.errors) << c.input;
  EXPECT_EQ(run.status, c.errors.empty() ? 0 : 1) << c.input;
}

TEST(Stakeout, EachOrientedStationSetsOutEveryDesignPointInTheListsOrder) {
  const Case cases[] = {
      // Text: no heading, a line a design point, in the list's order; the station's points are
      // computed but not written.
      {kText, kS1 + "point 101 50 100\n", {{"d.txt", kDesign}}, kS1Lines, kDesignRead, ""},
      {kCsv,
       kS1,
       {{"d.txt", kDesign}},
       "station,id,azimuth,direction,distance\r\n"
       "S1,D1,50.0000,0.0000,70.711\r\n"
       "S1,D2,200.0000,150.0000,100.000\r\n"
       "S1,D3,300.0000,250.0000,100.000\r\n",
       kDesignRead,
       ""},
      // Heights where the design point and the station have one: 101.2 - (100 + 1.5).
      {kText,
       kS1Heights,
       {{"d.txt", kHeights}},
       "S1          D1             50.0000    0.0000      70.711     101.200    -0.300\n"
       "S1          D2            200.0000  150.0000     100.000\n",
       kHeightsRead,
       ""},
      {kCsv,
       kS1Heights,
       {{"d.txt", kHeights}},
       "station,id,azimuth,direction,distance,height,dH\r\n"
       "S1,D1,50.0000,0.0000,70.711,101.200,-0.300\r\n"
       "S1,D2,200.0000,150.0000,100.000,,\r\n",
       kHeightsRead,
       ""},
      // A station without a height: the columns are the list's, empty.
      {kCsv,
       kS1,
       {{"d.txt", kHeights}},
       "station,id,azimuth,direction,distance,height,dH\r\n"
       "S1,D1,50.0000,0.0000,70.711,,\r\n"
       "S1,D2,200.0000,150.0000,100.000,,\r\n",
       kHeightsRead,
       ""},
      // A refused station gives no line; S2, oriented 400 by A due +X of it, sets them out after S1.
      {kText,
       kS1 + "station S3 0 0\nstation S2 1000 1100\nref A 1100 1100 0\n",
       {{"d.txt", kDesign}},
       kS1Lines + "S2          D1            350.0000  350.0000      70.711\n"
                  "S2          D2            250.0000  250.0000     141.421\n"
                  "S2          D3            300.0000  300.0000     200.000\n",
       kDesignRead,
       "polar-station: in.txt:4: station S3 not oriented: no reference; 0 points skipped\n"},
      // Refused at its end by the residual limit, after its block: no line either.
      {kResidualLimit,
       "station S1 1000 1000\nref A 1100 1100 0\nref B 900 1100 100.01\n",
       {{"d.txt", kDesign}},
       "",
       kDesignRead,
       "polar-station: in.txt:1: station S1 not oriented: residual 50.0 cc of reference A over the limit 10.0 cc; 0 "
       "points skipped\n"},
      // A line of the list refused as it is read, a design point on the station refused at the
      // station's end: the others are set out.
      {kText,
       kS1,
       {{"d.txt", "D1 1050 1050\nD9 x 1\nS 1000 1000\nD2 900 1000\n"}},
       "S1          D1             50.0000    0.0000      70.711\n"
       "S1          D2            200.0000  150.0000     100.000\n",
       "list d.txt: 3 points; no header, by position: id, X, Y\n",
       "polar-station: d.txt:2: X: not a number (unexpected byte at 1)\n"
       "polar-station: d.txt:3: design point S on station S1\n"},
      // The heights refused by their limit: none set out. Oriented 0 by A due +X and B due +Y, the
      // station's height 10.025 from theirs.
      {kHeightLimit,
       "station S1 1000 1000\nref A 1100 1000 0 h=10 z=100 s=100\nref B 1000 1100 100 h=10.05 z=100 s=100\n",
       {{"d.txt", kHeights}},
       "S1          D1             50.0000   50.0000      70.711\n"
       "S1          D2            200.0000  200.0000     100.000\n",
       kHeightsRead,
       "polar-station: in.txt:1: station S1 heights refused: height residual -25.0 mm of reference A over the limit "
       "10.0 mm; 0 points without height\n"},
      // Oriented in the field, without a reference: the readings are the azimuths.
      {kOriented,
       "station S4 1000 1000\n",
       {{"d.txt", kDesign}},
       "S4          D1             50.0000   50.0000      70.711\n"
       "S4          D2            200.0000  200.0000     100.000\n"
       "S4          D3            300.0000  300.0000     100.000\n",
       kDesignRead,
       ""},
      // At the circle's zero: oriented 0.00001, E due +X has the azimuth 400 and the reading
      // 399.99999, both shown 0.0000 as the report shows such angles; N the reading 99.99999.
      {kText,
       "station S5 0 0\nref A 100 0 399.99999\n",
       {{"d.txt", "E 100 0\nN 0 100\n"}},
       "S5          E               0.0000    0.0000     100.000\n"
       "S5          N             100.0000  100.0000     100.000\n",
       "list d.txt: 2 points; no header, by position: id, X, Y\n",
       ""},
  };
  for (const Case& c : cases) ExpectCase(c);
}

// The lists are read as the known lists are, each in its own dialect, and add up in their order:
// an id given again holds its later coordinates at its later line. A list refused by its header
// gives no point, the CSV its header all the same.
TEST(Stakeout, TheListsAreReadAsTheKnownListsAreAndAddUp) {
  const Case cases[] = {
      {kCsv,
       kS1,
       {{"d.txt", kDesign}, {"e.csv", "id;N;E\nD4;1000;900\nD1;1050,5;1050\n"}},
       "station,id,azimuth,direction,distance\r\n"
       "S1,D2,200.0000,150.0000,100.000\r\n"
       "S1,D3,300.0000,250.0000,100.000\r\n"
       "S1,D4,300.0000,250.0000,100.000\r\n"
       "S1,D1,49.6833,399.6833,71.065\r\n",
       kDesignRead + "list e.csv: 2 points; id 'id', X 'N', Y 'E'\n",
       "polar-station: e.csv:3: point D1 given again, other than at d.txt:1: the later holds\n"},
      // X the easting, as GIS tools have it; a tab list's decimal comma.
      {kEastNorth,
       kS1,
       {{"d.txt", "FID\tX\tY\nD3\t900\t1000,0\n"}},
       "S1          D3            300.0000  250.0000     100.000\n",
       "list d.txt: 1 point; id 'FID', X 'Y', Y 'X'\n",
       ""},
      // GSI coordinate blocks, 83 the height.
      {kText,
       kS1Heights,
       {{"d.gsi", "110001+000000D1 81..10+01050000 82..10+01050000 83..10+00101200\n"}},
       "S1          D1             50.0000    0.0000      70.711     101.200    -0.300\n",
       "list d.gsi: 1 point from GSI blocks\n",
       ""},
      {kCsv,
       kS1,
       {{"d.csv", "Name,Date\nD1,1\n"}},
       "station,id,azimuth,direction,distance\r\n",
       "",
       "polar-station: d.csv:1: header 'Name,Date' names no coordinates (X and Y, or N and E): the list is not "
       "read\n"},
  };
  for (const Case& c : cases) ExpectCase(c);
}

}  // namespace
}  // namespace polar::station
