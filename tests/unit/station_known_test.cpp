// The lists of known coordinates in every dialect they come in: named by their header or read by
// position, split by tabs, semicolons, commas or blanks, with heights, codes and other columns; each
// run's whole output compared, the list's report line included.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "station/station.hpp"

namespace polar::station {
namespace {

// A GSI setup whose station and references are known only from the lists: S1 at (3048, 1524), A
// due north of it at (3352.8, 1524), B due east at (3048, 1828.8), P1 measured at 50 grads and
// 30.48 m. A list that swaps X and Y, or loses a point, gives another result or none.
constexpr std::string_view kGsi =
    "410001+00000002 42....+000000S1 \n"
    "110002+0000000A 21.102+00000000 \n"
    "110003+0000000B 21.102+10000000 \n"
    "110004+000000P1 21.102+05000000 32..00+00030480 \n";
constexpr std::string_view kStation =
    "station S1 3048 1524\nref A 3352.8 1524 0\nref B 3048 1828.8 100\npoint P1 50 30.48\n";
constexpr std::string_view kPoint = "P1                 3069.553       1545.553\n";

// What the setup gives when S1's coordinates are missing: nothing but its messages.
constexpr std::string_view kStationLost =
    "polar-station: f.gsi:2: point A: not a known point, and without a distance (word 31 or 32)\n"
    "polar-station: f.gsi:3: point B: not a known point, and without a distance (word 31 or 32)\n"
    "polar-station: f.gsi:1: station S1 not oriented: a free station (neither known nor computed), too few references "
    "to fix it: 3, or 2 with distances; 1 point skipped\n";

struct Case {
  std::vector<std::string_view> lists;  // k.csv, l.csv, m.csv
  KnownAxes axes;
  std::string lists_report;  // the lists' report lines
  std::string errors;
  bool computed;  // P1 and the station's report block follow
  // The block's last line where the station's known point has a height.
  std::string height_line = {};
};

TEST(KnownLists, EveryDialectGivesItsPointsByItsNamesOrPositions) {
  const NamedInput station[] = {{"s.txt", kStation}};
  const MemoryRun expected = RunInMemory({}, station);
  ASSERT_EQ(expected.points, kPoint);
  constexpr KnownAxes ne = KnownAxes::kNorthEast;
  constexpr KnownAxes en = KnownAxes::kEastNorth;
  const std::vector<Case> cases = {
      // As lists were read before: a CSV headed id,X,Y; blank-separated lines with comments.
      {{"id,X,Y\nS1,3048,1524\nA,3352.8,1524\nB,3048,1828.8\n"},
       ne,
       "list k.csv: 3 points; id 'id', X 'X', Y 'Y'\n",
       "",
       true},
      {{"# control, day 1\nS1\t3048 1524 # pillar; new\nA 3352.8 1524\n\nB 3048 1828.8\n"},
       ne,
       "list k.csv: 3 points; no header, by position: id, X, Y\n",
       "",
       true},
      // Names in any case and order; the easting first is no matter.
      {{"Name,East,North\nS1,1524,3048\nA,1524,3352.8\nB,1828.8,3048\n"},
       ne,
       "list k.csv: 3 points; id 'Name', X 'North', Y 'East'\n",
       "",
       true},
      {{" PUNKT , Rechtswert , Hochwert \nS1,1524,3048\nA,1524,3352.8\nB,1828.8,3048\n"},
       ne,
       "list k.csv: 3 points; id 'PUNKT', X 'Hochwert', Y 'Rechtswert'\n",
       "",
       true},
      // X and Y in this program's sense, or as GIS tools have them; N and E are the same either way.
      {{"nr,y,x\nS1,1524,3048\nA,1524,3352.8\nB,1828.8,3048\n"},
       ne,
       "list k.csv: 3 points; id 'nr', X 'x', Y 'y'\n",
       "",
       true},
      {{"NR;X;Y\nS1;1524;3048\nA;1524;3352,8\nB;1828,8;3048\n"},
       en,
       "list k.csv: 3 points; id 'NR', X 'Y', Y 'X'\n",
       "",
       true},
      {{"Point_ID,E,N\nS1,1524,3048\nA,1524,3352.8\nB,1828.8,3048\n"},
       en,
       "list k.csv: 3 points; id 'Point_ID', X 'N', Y 'E'\n",
       "",
       true},
      {{"S1 1524 3048\nA 1524 3352.8\nB 1828.8 3048\n"},
       en,
       "list k.csv: 3 points; no header, by position: id, Y, X\n",
       "",
       true},
      // Semicolons and tabs with decimal commas; heights and codes, empty or not; a byte-order mark
      // and CR LF.
      {{"\xEF\xBB\xBF\"Point ID\";N;E;Elev;Code\r\nS1;3048;1524;100,25;STN\r\nA;3352,8;1524;;\r\nB;3048;1828,8\r\n"},
       ne,
       "list k.csv: 3 points; id 'Point ID', X 'N', Y 'E', H 'Elev', code 'Code'\n",
       "",
       true,
       "  height 100.250 given\n"},
      {{"pt\tnorthing\teasting\tdate\nS1\t3048\t1524\t2020-05-01\nA\t3352,8\t1524\t\nB\t 3048 \t1828,8\t\n"},
       ne,
       "list k.csv: 3 points; id 'pt', X 'northing', Y 'easting'; ignored 'date'\n",
       "",
       true},
      // Without a header the first line is a point: id, X, Y, then a height and a code.
      {{"S1,3048,1524\nA,3352.8,1524,12.5,CP\nB,3048,1828.8\n"},
       ne,
       "list k.csv: 3 points; no header, by position: id, X, Y, H, code\n",
       "",
       true},
      // Quoted as RFC 4180 has it: the delimiter and doubled quotes inside. No id's name: the first
      // column is the id.
      {{"\"pt \"\"nr\"\"\",N,E,\"remark, long\"\n\"S1\",\"3048\",1524,\"a, "
        "\"\"b\"\"\"\nA,3352.8,1524,\nB,3048,1828.8\n"},
       ne,
       "list k.csv: 3 points; id 'pt \"nr\"', X 'N', Y 'E'; ignored 'remark, long'\n",
       "",
       true},
      // The columns ignored named, the first three; on a line of their own past 80 columns.
      {{"Point Number,Northing,Easting,Elevation,Description,Date,Time,Crew,Job\n"
        "S1,3048,1524,,,,,,\nA,3352.8,1524\nB,3048,1828.8\n"},
       ne,
       "list k.csv: 3 points; id 'Point Number', X 'Northing', Y 'Easting',\n"
       "  H 'Elevation', code 'Description'; ignored 'Date', 'Time', 'Crew' and 1 more\n",
       "",
       true},
      // A blank-separated list may have a header too.
      {{"Point North East\nS1 3048 1524\nA 3352.8 1524\nB 3048 1828.8\n"},
       ne,
       "list k.csv: 3 points; id 'Point', X 'North', Y 'East'\n",
       "",
       true},
      // A header without both coordinates refuses its list, all of it.
      {{"Name,Date\nS1,3048,1524\n"},
       ne,
       "",
       "polar-station: k.csv:1: header 'Name,Date' names no coordinates (X and Y, or N and E): the list is not "
       "read\n" +
           std::string(kStationLost),
       false},
      {{"Name;North;Date\nS1;3048;1524\n"},
       ne,
       "",
       "polar-station: k.csv:1: header 'Name;North;Date' names no Y (the easting): the list is not read\n" +
           std::string(kStationLost),
       false},
      // A height that is not a number refuses its line, named by its column.
      {{"id,X,Y,Elev\nS1,3048,1524\nQ,1,2,1.2.3\nA,3352.8,1524\nB,3048,1828.8\n"},
       ne,
       "list k.csv: 3 points; id 'id', X 'X', Y 'Y', H 'Elev'\n",
       "polar-station: k.csv:3: Elev: not a number (unexpected byte at 4)\n",
       true},
      // A point given again: the same coordinates are silent; others are named, and the later
      // holds, in one list or across lists of any kind.
      {{"S1 3048 1524\nA 3352.8 1524\nB 3048 1828.8\nA 3352.8 1524\n"},
       ne,
       "list k.csv: 4 points; no header, by position: id, X, Y\n",
       "",
       true},
      {{"S1,3048,1524\nA,3352.8,1524\nB,1828.8,3048\nB,3048,1828.8\n"},
       ne,
       "list k.csv: 4 points; no header, by position: id, X, Y\n",
       "polar-station: k.csv:4: point B given again, other than at k.csv:3: the later holds\n",
       true},
      {{"id,X,Y,H\nS1,3048,1524,10\nA,3352.8,1524\nB,3048,1828.8\n", "S1 3048 1524 11\n"},
       ne,
       "list k.csv: 3 points; id 'id', X 'X', Y 'Y', H 'H'\n"
       "list l.csv: 1 point; no header, by position: id, X, Y, H\n",
       "polar-station: l.csv:1: point S1 given again, other than at k.csv:2: the later holds\n",
       true,
       "  height 11.000 given\n"},
      // A point given again without a height keeps the one it had.
      {{"id,X,Y,H\nS1,3048,1524,10\nA,3352.8,1524\nB,3048,1828.8\n",
        "110001+000000S1 84..10+01524000 85..10+03048000\n", "S1 3048 1524 11\n"},
       ne,
       "list k.csv: 3 points; id 'id', X 'X', Y 'Y', H 'H'\nlist l.csv: 1 point from GSI blocks\n"
       "list m.csv: 1 point; no header, by position: id, X, Y, H\n",
       "polar-station: m.csv:1: point S1 given again, other than at l.csv:1: the later holds\n",
       true,
       "  height 11.000 given\n"},
      {{"id,X,Y\nS1,3048,1524\nA,1,1\nB,3048,1828.8\n", "110002+0000000A 81..10+01524000 82..10+03352800\n"},
       ne,
       "list k.csv: 3 points; id 'id', X 'X', Y 'Y'\nlist l.csv: 1 point from GSI blocks\n",
       "polar-station: l.csv:1: point A given again, other than at k.csv:3: the later holds\n",
       true},
  };
  for (const Case& c : cases) {
    std::vector<NamedInput> lists;
    constexpr std::string_view kNames[] = {"k.csv", "l.csv", "m.csv"};
    for (std::size_t i = 0; i < c.lists.size(); ++i) lists.push_back({kNames[i], c.lists[i]});
    const NamedInput gsi[] = {{"f.gsi", kGsi}};
    const MemoryRun run = RunInMemory({.known_axes = c.axes}, gsi, lists);
    const std::string shown = std::string(c.lists.front());
    EXPECT_EQ(run.points, c.computed ? std::string(kPoint) : "") << shown;
    EXPECT_EQ(run.report, c.lists_report + (c.computed ? expected.report + c.height_line : "")) << shown;
    EXPECT_EQ(run.errors, c.errors) << shown;
    EXPECT_EQ(run.status, c.errors.empty() ? 0 : 1) << shown;
  }
}

// A station of the station format named by its id alone takes a list's point, with its height,
// or a point a GSI setup before it computed; one neither is a free station, refused with its points
// where its references do not fix it.
TEST(KnownLists, AStationByItsIdAloneIsAKnownOrAComputedPoint) {
  const NamedInput list[] = {{"k.csv", "id,X,Y,H\nS1,3048,1524,12.5\n"}};
  const std::string refs = "ref A 3352.8 1524 0\nref B 3048 1828.8 100\npoint P1 50 30.48\n";
  const std::string by_id_text = "station S1\n" + refs;
  const NamedInput by_id[] = {{"s.txt", by_id_text}};
  const MemoryRun known = RunInMemory({}, by_id, list);
  EXPECT_EQ(known.points, kPoint);
  EXPECT_EQ(known.errors, "");
  EXPECT_TRUE(known.report.ends_with("  height 12.500 given\n")) << known.report;
  // Its record's height holds over the list's.
  const std::string given_text = "station S1 h=20\n" + refs;
  const NamedInput given[] = {{"s.txt", given_text}};
  EXPECT_TRUE(RunInMemory({}, given, list).report.ends_with("  height 20.000 given\n"));

  // S1 computed as point P1 of a setup on S0, then a station by that id.
  const NamedInput chained[] = {{"f.gsi",
                                 "110001+000000S0 84..10+01524000 85..10+03048000\n"
                                 "110002+0000000A 81..10+01524000 82..10+03352800\n"
                                 "110003+0000000A 21.102+00000000\n"
                                 "110004+000000S1 21.102+00000000 32..00+00010000\n"},
                                {"s.txt", "station S1\nref A 3352.8 1524 0\npoint P2 100 10\n"}};
  const MemoryRun computed = RunInMemory({}, chained);
  EXPECT_EQ(computed.errors, "");
  EXPECT_EQ(computed.points,
            "S1                 3058.000       1524.000\n"
            "P2                 3058.000       1534.000\n");

  const std::string unknown_text = "station S9\n" + refs;
  const NamedInput unknown[] = {{"s.txt", unknown_text}};
  const MemoryRun refused = RunInMemory({}, unknown, list);
  EXPECT_EQ(refused.points, "");
  EXPECT_EQ(refused.errors,
            "polar-station: s.txt:1: station S9 not oriented: a free station (neither known nor computed), too few "
            "references to fix it: 3, or 2 with distances; 1 point skipped\n");
  EXPECT_EQ(refused.status, 1);
}

// A refused line of any list gets its message, and the points of the others are read.
TEST(KnownLists, EachRefusedLineIsNamed) {
  struct Refusal {
    std::string_view list, report, errors;
  };
  const Refusal cases[] = {
      {"id;X;Y\nA;1,5;2\nB;1.5.;2\nC;;2\nD;1;2;3\n", "list k.csv: 1 point; id 'id', X 'X', Y 'Y'\n",
       "polar-station: k.csv:3: X: not a number (unexpected byte at 4)\n"
       "polar-station: k.csv:4: X: not a number (unexpected byte at 1)\n"
       "polar-station: k.csv:5: extra field '3'\n"},
      {"A,1,2\nB,1\nC,1,2,3,x,y\n\"D,1,2\n", "list k.csv: 1 point; no header, by position: id, X, Y\n",
       "polar-station: k.csv:2: missing field Y\n"
       "polar-station: k.csv:3: extra field 'y'\n"
       "polar-station: k.csv:4: id: no closing quote\n"},
      {"N,E,id\n1,2\n1,2,\"E\"x\n", "list k.csv: 0 points; id 'id', X 'N', Y 'E'\n",
       "polar-station: k.csv:2: missing field id\n"
       "polar-station: k.csv:3: id: 'x' after its closing quote\n"},
      {"nr\tx\ty\tz\nA\t1\t2\tx\nB\t1e999\t2\n", "list k.csv: 0 points; id 'nr', X 'x', Y 'y', H 'z'\n",
       "polar-station: k.csv:2: z: not a number (unexpected byte at 1)\n"
       "polar-station: k.csv:3: x: beyond the range of a double\n"},
      {"X,Y\n1,2\n", "", "polar-station: k.csv:1: header 'X,Y' names no id: the list is not read\n"},
  };
  for (const Refusal& c : cases) {
    const NamedInput lists[] = {{"k.csv", c.list}};
    const MemoryRun run = RunInMemory({}, {}, lists);
    EXPECT_EQ(run.points, "") << c.list;
    EXPECT_EQ(run.report, c.report) << c.list;
    EXPECT_EQ(run.errors, c.errors) << c.list;
    EXPECT_EQ(run.status, 1) << c.list;
  }
}

}  // namespace
}  // namespace polar::station
