// Whole runs in memory: the points in both formats, the orientation report, the messages of refused
// records and stations, and the exit status. The stations are laid out so that every number shown
// can be worked out by hand: references at whole grads, residuals of whole cc.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/fpenv.hpp"
#include "station/station.hpp"
#include "station/writers.hpp"

namespace polar::station {
namespace {

// Station S1 at (1000, 1000); A and B at azimuths 50 and 150 with orientation 50, C at 250 with
// 49.97: the plain mean is 49.99, the residuals +100, +100 and -200 cc, at 141.421 m each
// 0.01 grad = 22.2 mm across the sight, C 44.4 mm.
constexpr std::string_view kStation =
    "station S1 1000 1000\n"
    "ref A 1100 1100 0\n"
    "ref B 900 1100 100\n"
    "ref C 900 900 200.03\n"
    "point 101 50.01 100\n"
    "point 102 150.01 100\n";

constexpr std::string_view kStationReport =
    "station S1: 3 references, plain mean\n"
    "  ref                  distance      azimuth  orientation   residual   deviation\n"
    "  A                     141.421      50.0000      50.0000   100.0 cc     22.2 mm\n"
    "  B                     141.421     150.0000      50.0000   100.0 cc     22.2 mm\n"
    "  C                     141.421     250.0000      49.9700  -200.0 cc    -44.4 mm\n"
    "  mean 49.9900, 3 references, largest residual -200.0 cc\n";

MemoryRun RunOne(std::string_view input, const Options& options = {}) {
  const NamedInput inputs[] = {{"in.txt", input}};
  return RunInMemory(options, inputs);
}

void ExpectRun(const MemoryRun& run, std::string_view points, std::string_view report, std::string_view errors,
               int status) {
  EXPECT_EQ(run.points, points);
  EXPECT_EQ(run.report, report);
  EXPECT_EQ(run.errors, errors);
  EXPECT_EQ(run.status, status);
}

TEST(StationRun, TextFormatPointsInAlignedColumnsAndTheReportBlock) {
  ExpectRun(RunOne(kStation),
            "101                1000.000       1100.000\n"
            "102                 900.000       1000.000\n",
            kStationReport, "", 0);
  // An id of 12 bytes or more keeps one blank after it.
  ExpectRun(RunOne("station S 0 0\nref A 0 10 100\npoint 123456789012 0 2.5\npoint 1234567890123 100 2\n"),
            "123456789012           2.500          0.000\n"
            "1234567890123           0.000          2.000\n",
            "station S: 1 reference, plain mean\n"
            "  ref                  distance      azimuth  orientation   residual   deviation\n"
            "  A                      10.000     100.0000       0.0000     0.0 cc      0.0 mm\n"
            "  mean 0.0000, 1 reference, unchecked: a single reference\n",
            "", 0);
}

// Numbers wider than their columns keep a blank between them: a direction of minus a million
// grads gives an orientation wider than its column (the mean takes it 2,500 turns back, 50), and
// the two references 90 grads apart residuals of hundreds of thousands of cc.
// The report shows an angle within one turn, reduced exactly on its rounded digits, and a residual
// that rounds to zero without its sign; the values themselves are the computation's.
TEST(StationReport, AnglesWithinATurnAndNoNegativeZero) {
  SetFloatEnvironment();
  struct Case {
    double value;
    std::string_view angle, residual;
  };
  const Case cases[] = {
      {-92.67034, "307.3297", "-92.7"},
      {399.99996, "0.0000", "400.0"},
      {400, "0.0000", "400.0"},
      {-400, "0.0000", "-400.0"},
      {800.5, "0.5000", "800.5"},
      {-0.00001, "0.0000", "0.0"},
      {-0.04, "399.9600", "0.0"},
      {-0.05, "399.9500", "-0.1"},
      {123456789.12346, "389.1235", "123456789.1"},
      {1e20, "0.0000", "100000000000000000000.0"},
      {1e300, " 1.0E+0300", " 1.0E+0300"},
      {std::numeric_limits<double>::infinity(), "+Inf", "+Inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AngleText(c.value), c.angle) << c.value;
    EXPECT_EQ(ResidualText(c.value), c.residual) << c.value;
  }
}

TEST(StationRun, ReportNumbersWiderThanTheirColumnsStayApart) {
  ExpectRun(RunOne("station S2 0 0\nref A -800 -400 0\nref D 500 500 -1000000\n"), "",
            "station S2: 2 references, plain mean\n"
            "  ref                  distance      azimuth  orientation   residual   deviation\n"
            "  A                     894.427     229.5167     229.5167 897583.6 cc 1261071.7 mm\n"
            "  D                     707.107      50.0000      50.0000 -897583.6 cc -996964.7 mm\n"
            "  mean 139.7584, 2 references, largest residual 897583.6 cc\n",
            "", 0);
}

TEST(StationRun, CsvFormatHasItsHeaderAlwaysAndQuotesFieldsWithQuoteOrComma) {
  const Options csv{.format = Format::kCsv};
  ExpectRun(RunOne("", csv), "station,id,X,Y\r\n", "", "polar-station: in.txt: no station in it\n", 1);
  ExpectRun(
      RunOne(std::string(kStation) + "station \"a\",b 10 10\nref r 10 20 100\npoint x,y 100 3\npoint q\"t 0 1\n", csv),
      "station,id,X,Y\r\n"
      "S1,101,1000.000,1100.000\r\n"
      "S1,102,900.000,1000.000\r\n"
      "\"\"\"a\"\",b\",\"x,y\",10.000,13.000\r\n"
      "\"\"\"a\"\",b\",\"q\"\"t\",11.000,10.000\r\n",
      std::string(kStationReport) +
          "station \"a\",b: 1 reference, plain mean\n"
          "  ref                  distance      azimuth  orientation   residual   deviation\n"
          "  r                      10.000     100.0000       0.0000     0.0 cc      0.0 mm\n"
          "  mean 0.0000, 1 reference, unchecked: a single reference\n",
      "", 0);
}

// A at 141.421 m with orientation 50, D at 300 m with 49.97: weighted by the distances the mean is
// 49.97 + 0.03 * 141.421 / 441.421 = 49.979611.
TEST(StationRun, WeightedMeanNamesItselfInTheReport) {
  ExpectRun(RunOne("station W 1000 1000\nref A 1100 1100 0\nref D 1000 1300 50.03\n", Options{.weighted = true}), "",
            "station W: 2 references, mean weighted by distance\n"
            "  ref                  distance      azimuth  orientation   residual   deviation\n"
            "  A                     141.421      50.0000      50.0000   203.9 cc     45.3 mm\n"
            "  D                     300.000     100.0000      49.9700   -96.1 cc    -45.3 mm\n"
            "  mean 49.9796, 2 references, largest residual 203.9 cc\n",
            "", 0);
}

TEST(StationRun, RefusedStationsAreNamedOnceAtTheirEndWithTheCauseAndThePointsSkipped) {
  struct Case {
    std::string input;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {"station S 0 0\npoint p 1 1\npoint q 1 1\npoint r 1 1\n",
       "polar-station: in.txt:1: station S not oriented: no reference; 3 points skipped\n"},
      {"station S 0 0\n", "polar-station: in.txt:1: station S not oriented: no reference; 0 points skipped\n"},
      {"# a station\nstation S 5 5\nref A 5 5 0\nref B 6 5 0\npoint p 1 1\nstation T 0 0\nref A 1 0 0\n",
       "polar-station: in.txt:3: reference A on the station\n"
       "polar-station: in.txt:2: station S not oriented: a reference refused; 1 point skipped\n"},
      {"station S 1e308 0\nref A -1e308 0 0\npoint p 1 1\n",
       "polar-station: in.txt:2: reference A: beyond the range of a double\n"
       "polar-station: in.txt:1: station S not oriented: a reference refused; 1 point skipped\n"},
      // A reference whose own record is refused refuses the station as well: the other one alone
      // would orient it unchecked, where the dialog stops.
      {"station S 0 0\nref A 0 10 x\nref B 10 0 0\npoint p 1 1\n",
       "polar-station: in.txt:2: direction: not a number (unexpected byte at 1)\n"
       "polar-station: in.txt:1: station S not oriented: a reference refused; 1 point skipped\n"},
      // A station whose record is refused takes its references and points with it, so that none
      // goes to the station before it.
      {"station S 0 0\nref A 0 10 100\nstation T 1e999 0\nref A 1 0 0\npoint q 1 1\npoint r 1 1\n",
       "polar-station: in.txt:3: X: beyond the range of a double\n"
       "polar-station: in.txt:3: station T not oriented: its record refused; 2 points skipped\n"},
      // The station before a refused one ends first: its message comes before the refused line's.
      {"station S 0 0\npoint p 1 1\nstation T 1e999 0\n",
       "polar-station: in.txt:1: station S not oriented: no reference; 1 point skipped\n"
       "polar-station: in.txt:3: X: beyond the range of a double\n"
       "polar-station: in.txt:3: station T not oriented: its record refused; 0 points skipped\n"},
      {"station S 0 0\nref A 0 10 100\nstation " + std::string(65, 'T') + " 0 0\npoint q 1 1\n",
       "polar-station: in.txt:3: id longer than 64 bytes\n"
       "polar-station: in.txt:3: station at line 3 not oriented: its record refused; 1 point skipped\n"},
  };
  for (const Case& c : cases) {
    const MemoryRun run = RunOne(c.input);
    EXPECT_EQ(run.errors, c.errors) << c.input;
    EXPECT_EQ(run.points, "") << c.input;
    EXPECT_EQ(run.status, 1) << c.input;
  }
}

TEST(StationRun, AResidualOverTheLimitRefusesTheStationAfterItsReport) {
  const Options limited{.limited = true, .max_residual_cc = 150};
  ExpectRun(RunOne(std::string(kStation) + "station T 0 0\nref A 0 10 100\npoint t 0 1\n", limited),
            "t                     1.000          0.000\n",
            std::string(kStationReport) +
                "station T: 1 reference, plain mean\n"
                "  ref                  distance      azimuth  orientation   residual   deviation\n"
                "  A                      10.000     100.0000       0.0000     0.0 cc      0.0 mm\n"
                "  mean 0.0000, 1 reference, unchecked: a single reference\n",
            "polar-station: in.txt:1: station S1 not oriented: residual -200.0 cc of reference C over the limit "
            "150.0 cc; 2 points skipped\n",
            1);
  // At the limit itself the station stands: a single reference's residual is 0.
  const Options zero_limit{.limited = true, .max_residual_cc = 0};
  EXPECT_EQ(RunOne("station T 0 0\nref A 0 10 100\npoint t 0 1\n", zero_limit).status, 0);
  // Oriented in the field with no reference, there is no residual to limit: the points stand.
  const Options oriented_limited{.limited = true, .max_residual_cc = 0, .oriented = true};
  ExpectRun(RunOne("station T 0 0\npoint t 100 1\n", oriented_limited), "t                     0.000          1.000\n",
            "station T: 0 references, oriented in the field\n"
            "  orientation 0 given, no reference to check\n",
            "", 0);
}

TEST(StationRun, RefusedRecordsAreNamedByInputAndLineAndTheRunGoesOn) {
  const NamedInput inputs[] = {
      {"first", "point early 1 1\nref early 1 1 1\nstation S 0 0\nref A 0 10 100\n"},
      {"-",
       "\nref B 10 0 0\npoint p 0 1\nref late 0 20 100\npoint q 100 1\n"
       "station L 1e308 0\nref A 1e308 10 100\npoint big 0 1e308\nbad\n"},
  };
  const MemoryRun run = RunInMemory({}, inputs);
  // The station goes on into the next input: its two references orient it, p and q are its points.
  EXPECT_EQ(run.points,
            "p                     1.000          0.000\n"
            "q                     0.000          1.000\n");
  EXPECT_EQ(run.errors,
            "polar-station: first:1: point before any station\n"
            "polar-station: first:2: reference before any station\n"
            "polar-station: -:4: reference after the station's first point\n"
            "polar-station: -:8: point big: result beyond the range of a double\n"
            "polar-station: -:9: unknown record 'bad'\n");
  EXPECT_EQ(run.status, 1);
}

// An input that gave no station is told so once, after its lines' messages: one with no line of
// a station at all. A station goes on from one input into the next, and an input whose lines are
// all of the station before it gave that station; a list of known points holds none.
TEST(StationRun, AnInputThatGaveNoStationIsToldSo) {
  struct Case {
    std::vector<std::string> inputs;
    std::string points, errors;
  };
  const std::string point = "p                     1.000          0.000\n";
  const std::vector<Case> cases = {
      {{""}, "", "polar-station: a: no station in it\n"},
      {{"\n  \n# no records\n"}, "", "polar-station: a: no station in it\n"},
      {{"point p 1 1\nbad\n"},
       "",
       "polar-station: a:1: point before any station\n"
       "polar-station: a:2: unknown record 'bad'\n"
       "polar-station: a: no station in it\n"},
      {{"station S 0 0\nref A 0 10 100\n", "", "point p 0 1\n"}, point, "polar-station: b: no station in it\n"},
      {{"", "station S 0 0\nref A 0 10 100\n", "point p 0 1\n"}, point, "polar-station: a: no station in it\n"},
      // Its lines refused, the input still went on with the station.
      {{"station S 0 0\nref A 0 10 100\n", "point q 1\n", "point p 0 1\n"},
       point,
       "polar-station: b:1: point: missing field distance\n"},
      // A station whose record is refused is a station of its input all the same.
      {{"station S 1e999 0\n"},
       "",
       "polar-station: a:1: X: beyond the range of a double\n"
       "polar-station: a:1: station S not oriented: its record refused; 0 points skipped\n"},
  };
  for (const Case& c : cases) {
    std::vector<NamedInput> inputs;
    const char* const names[] = {"a", "b", "c"};
    for (std::size_t i = 0; i < c.inputs.size(); ++i) inputs.push_back({names[i], c.inputs[i]});
    const NamedInput known[] = {{"k", ""}};
    const MemoryRun run = RunInMemory({}, inputs, known);
    EXPECT_EQ(run.points, c.points) << c.errors;
    EXPECT_EQ(run.errors, c.errors) << c.errors;
    EXPECT_EQ(run.status, 1) << c.errors;
  }
}

}  // namespace
}  // namespace polar::station
