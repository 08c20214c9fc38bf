// The points in every format: the height and code columns of the text and CSV formats, set by the
// run's first station; the CAD programs' point file; the DXF drawing, byte for byte (its reading by
// a DXF library is tested apart, by the library).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/devices.hpp"
#include "station/text_output.hpp"
#include "station/writers.hpp"

namespace polar::station {
namespace {

// A point as the run tells it: its station, id, line, X, Y, height and code.
using Point = PointComputed;

// The points of each station in turn through the text output, as a run tells them; its standard
// output, its messages and whether every point went out whole.
struct Written {
  std::string points;
  std::string errors;
  bool whole = false;
};
Written Write(Format format, const std::vector<std::vector<Point>>& stations) {
  Written written;
  AppendingSink points(written.points);
  AppendingSink errors(written.errors);
  Options options;
  options.format = format;
  TextOutput output(options, Outputs{points, errors, nullptr, {}});
  for (const std::vector<Point>& station : stations) {
    for (const Point& point : station) output.OnPointComputed(point);
    output.OnStationEnded(station.empty() ? "" : station.front().station);
  }
  output.Finish();
  written.whole = output.Whole();
  return written;
}

const std::vector<Point> kPlain = {{"S1", "101", 1, 1000, 1100, std::nullopt, ""},
                                   {"S1", "102", 2, 900, 1000, std::nullopt, ""}};
const std::vector<Point> kHeights = {{"S2", "201", 1, 1000.5, 1100.25, 251.2345, "tree"},
                                     {"S2", "202", 2, 900, 1000, std::nullopt, "fence,post"},
                                     {"S2", "203", 3, 900, 1000, -3.5, ""},
                                     {"S2", "204", 4, 900, 1000, std::nullopt, ""}};

TEST(PointFormats, HeightAndCodeColumnsOnlyWhereTheFirstStationHasThem) {
  struct Case {
    Format format;
    std::vector<std::vector<Point>> stations;
    std::string points;
  };
  const std::vector<Case> cases = {
      // Without heights and codes, the bytes of the plain formats.
      {Format::kText,
       {kPlain},
       "101                1000.000       1100.000\n"
       "102                 900.000       1000.000\n"},
      {Format::kCsv, {kPlain}, "station,id,X,Y\r\nS1,101,1000.000,1100.000\r\nS1,102,900.000,1000.000\r\n"},
      {Format::kCsv, {}, "station,id,X,Y\r\n"},
      {Format::kText,
       {kHeights},
       "201                1000.500       1100.250        251.234 tree\n"
       "202                 900.000       1000.000                fence,post\n"
       "203                 900.000       1000.000         -3.500\n"
       "204                 900.000       1000.000\n"},
      {Format::kCsv,
       {kHeights},
       "station,id,X,Y,H,code\r\n"
       "S2,201,1000.500,1100.250,251.234,tree\r\n"
       "S2,202,900.000,1000.000,,\"fence,post\"\r\n"
       "S2,203,900.000,1000.000,-3.500,\r\n"
       "S2,204,900.000,1000.000,,\r\n"},
      // A first station without them sets the columns for the run; one with them, its points too.
      {Format::kCsv,
       {kHeights, kPlain},
       "station,id,X,Y,H,code\r\n"
       "S2,201,1000.500,1100.250,251.234,tree\r\n"
       "S2,202,900.000,1000.000,,\"fence,post\"\r\n"
       "S2,203,900.000,1000.000,-3.500,\r\n"
       "S2,204,900.000,1000.000,,\r\n"
       "S1,101,1000.000,1100.000,,\r\n"
       "S1,102,900.000,1000.000,,\r\n"},
      // A first station without points leaves the columns to the next one.
      {Format::kText, {{}, {kHeights[0]}}, "201                1000.500       1100.250        251.234 tree\n"},
      {Format::kPnezd,
       {kPlain, kHeights},
       "101,1000.000,1100.000,,\r\n102,900.000,1000.000,,\r\n"
       "201,1000.500,1100.250,251.234,tree\r\n202,900.000,1000.000,,\"fence,post\"\r\n"
       "203,900.000,1000.000,-3.500,\r\n204,900.000,1000.000,,\r\n"},
      {Format::kDxf,
       {{kHeights[0], kPlain[0]}},
       "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
       "0\r\nPOINT\r\n8\r\nTREE\r\n10\r\n1100.250\r\n20\r\n1000.500\r\n30\r\n251.234\r\n"
       "0\r\nTEXT\r\n8\r\nTREE\r\n10\r\n1100.250\r\n20\r\n1000.500\r\n30\r\n251.234\r\n40\r\n0.5\r\n1\r\n201\r\n"
       "0\r\nPOINT\r\n8\r\n0\r\n10\r\n1100.000\r\n20\r\n1000.000\r\n"
       "0\r\nTEXT\r\n8\r\n0\r\n10\r\n1100.000\r\n20\r\n1000.000\r\n40\r\n0.5\r\n1\r\n101\r\n"
       "0\r\nENDSEC\r\n0\r\nEOF\r\n"},
  };
  for (const Case& c : cases) {
    const Written written = Write(c.format, c.stations);
    EXPECT_EQ(written.points, c.points) << c.points;
    EXPECT_EQ(written.errors, "") << c.points;
    EXPECT_TRUE(written.whole) << c.points;
  }
}

// Heights that come after a first station without any are not written: said once, and the run
// fails, as it does for a refused record.
TEST(PointFormats, HeightsAfterAFirstStationWithoutThemAreNamedOnce) {
  const Written written = Write(Format::kCsv, {kPlain, kHeights});
  EXPECT_EQ(written.points,
            "station,id,X,Y\r\nS1,101,1000.000,1100.000\r\nS1,102,900.000,1000.000\r\n"
            "S2,201,1000.500,1100.250\r\nS2,202,900.000,1000.000\r\nS2,203,900.000,1000.000\r\n"
            "S2,204,900.000,1000.000\r\n");
  EXPECT_EQ(written.errors,
            "polar-station: point 201 of station S2 on: heights and codes not written, as the first station had "
            "none\n");
  EXPECT_FALSE(written.whole);
}

// The columns are set after the first kMaxPointsHeld points when the first station goes on: the
// memory held stays bounded.
TEST(PointFormats, ALongFirstStationSetsTheColumnsAtItsHeldPoints) {
  std::vector<Point> long_station(kMaxPointsHeld, kPlain[0]);
  long_station.push_back(kHeights[0]);
  const Written written = Write(Format::kText, {long_station});
  EXPECT_TRUE(written.points.ends_with("201                1000.500       1100.250\n"))
      << written.points.substr(0, 100);
  EXPECT_NE(written.errors, "");
}

TEST(PointFormats, CodesAsLayerNames) {
  EXPECT_EQ(DxfLayer(""), "0");
  EXPECT_EQ(DxfLayer("tree"), "TREE");
  EXPECT_EQ(DxfLayer("Kerb-2_$x"), "KERB-2_$X");
  EXPECT_EQ(DxfLayer("a b/c:ż"), "A_B_C___");
  EXPECT_EQ(DxfLayer(std::string(40, 'q')), std::string(31, 'Q'));
}

}  // namespace
}  // namespace polar::station
