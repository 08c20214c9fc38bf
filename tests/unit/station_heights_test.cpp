// Heights in a station's run: the station's own, given or from its references, each reference's
// height residual in the report, the points' heights, and the limit that refuses the heights. The
// records are built here as the readers hand them out.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/devices.hpp"
#include "rtl/fpenv.hpp"
#include "station/events.hpp"
#include "station/records.hpp"
#include "station/station.hpp"
#include "station/station_run.hpp"
#include "station/text_output.hpp"

namespace polar::station {
namespace {

// The instrument 1.6 m above S1. A and B sighted level over 141.421 m at targets of 1.6 m: with
// the term 0.87 S^2 / (2R) = 1.364 mm they give 412.341 and 412.353 less that; C at z 99.5 over
// 141.425 m to a target of 2 m, 412.387898. Their mean is 412.359723, the residuals -20.087, -8.087
// and 28.175 mm; without the term each is 1.364 mm higher, the residuals the same.
// Station S1 at (1000, 1000) is oriented on A, B and C at 141.421 m, as in station_run_test; the
// report's orientation lines are those of its run without heights.
struct Heights {
  std::optional<double> station;  // the station record's
  bool refs = true;               // A, B and C with their zenith angles, slopes and known heights
  bool only_a = false;            // of those, A alone
};

std::vector<Record> Records(const Heights& h) {
  std::vector<Record> records(6);
  Record& s = records[0];
  s.kind = RecordKind::kStation;
  s.id = "S1";
  s.x = s.y = 1000;
  s.line = 1;
  s.station_height = h.station;
  s.instrument_height = 1.6;
  const struct {
    std::string_view id;
    double x, y, direction, zenith, slope, target, height;
  } refs[] = {{"A", 1100, 1100, 0, 100, 141.421, 1.6, 412.341},
              {"B", 900, 1100, 100, 100, 141.421, 1.6, 412.353},
              {"C", 900, 900, 200.03, 99.5, 141.425, 2.0, 413.1}};
  for (std::size_t i = 0; i < 3; ++i) {
    Record& r = records[1 + i];
    r.kind = RecordKind::kRef;
    r.id = refs[i].id;
    r.x = refs[i].x;
    r.y = refs[i].y;
    r.direction = refs[i].direction;
    r.line = 2 + i;
    if (!h.refs || (h.only_a && i > 0)) continue;
    r.zenith = refs[i].zenith;
    r.slope = refs[i].slope;
    r.target_height = refs[i].target;
    r.height = refs[i].height;
  }
  // 101 with its vertical sight: z 95 over 100 m to a target of 1.3 m; 102 with a slope distance
  // but no zenith angle, and no target height.
  const struct {
    std::string_view id;
    double direction;
    std::optional<double> zenith, target;
    std::string_view code;
  } points[] = {{"101", 50.01, 95, 1.3, "TREE"}, {"102", 150.01, std::nullopt, std::nullopt, ""}};
  for (std::size_t i = 0; i < 2; ++i) {
    Record& p = records[4 + i];
    p.kind = RecordKind::kPoint;
    p.id = points[i].id;
    p.direction = points[i].direction;
    p.distance = p.slope.emplace(100);
    p.line = 5 + i;
    p.zenith = points[i].zenith;
    p.target_height = points[i].target;
    p.code = points[i].code;
  }
  return records;
}

// The points' heights and codes as the run tells them.
class PointsSeen final : public StationObserver {
 public:
  void OnStationStarted(const StationStarted& /*station*/) override {}
  void OnStationOriented(const StationOriented& /*station*/) override {}
  void OnPointComputed(const PointComputed& point) override {
    points.push_back({std::string(point.id), point.H, std::string(point.code)});
  }
  void OnRepeatedSights(std::string_view /*station*/, std::span<const RepeatedSight> /*repeated*/) override {}
  void OnStationRefused(const StationRefused& /*station*/) override {}
  void OnLineRefused(const LineRefused& /*line*/) override {}
  void OnInputFailed(std::string_view /*name*/, IoResult /*result*/) override {}
  void OnKnownListRead(const KnownListRead& /*list*/) override {}

  struct Point {
    std::string id;
    std::optional<double> H;
    std::string code;
  };
  std::vector<Point> points;
};

struct Outcome {
  std::string report;
  std::string errors;
  bool refused = false;
  std::vector<PointsSeen::Point> points;
};

// The records run twice, as one input: once into the text output, once into PointsSeen.
Outcome RunRecords(const Options& options, std::span<const Record> records) {
  SetFloatEnvironment();
  Outcome outcome;
  std::string points;
  AppendingSink points_sink(points);
  AppendingSink report_sink(outcome.report);
  AppendingSink errors_sink(outcome.errors);
  TextOutput text(options, Outputs{points_sink, errors_sink, &report_sink, "report"});
  PointsSeen seen;
  for (StationObserver* observer : {static_cast<StationObserver*>(&text), static_cast<StationObserver*>(&seen)}) {
    ComputedPoints computed;
    const KnownPoints known;
    StationRun run(options, *observer, known, computed);
    run.StartInput("in.gsi");
    for (const Record& record : records) run.OnRecord(record);
    run.EndInput();
    run.End();
    outcome.refused = run.RefusedAny();
  }
  text.Finish();
  outcome.points = seen.points;
  return outcome;
}

constexpr std::string_view kThreeHeights =
    "  ref                   known H    station H   residual\n"
    "  A                     412.341      412.340   -20.1 mm\n"
    "  B                     412.353      412.352    -8.1 mm\n"
    "  C                     413.100      412.388    28.2 mm\n"
    "  height 412.360, 3 references, largest residual 28.2 mm\n";

TEST(StationHeights, TheStationsHeightInTheReportAndThePointsHeights) {
  // The options of a case: the term or not, and --max-height-residual where not negative.
  struct Given {
    bool curvature = true;
    double limit_mm = -1;
  };
  const Given no_term{false};
  const Given limited{true, 25};
  const Given within{true, 28.2};
  const struct Case {
    const char* what;
    Heights heights;
    Given options;
    std::string report_heights;
    std::string errors;
    std::optional<double> H101;  // 102 never has one: it has no zenith angle
  } cases[] = {
      {"no height anywhere", {std::nullopt, false}, {}, "", "", std::nullopt},
      {"the station's record gives it", {500.0, false}, {}, "  height 500.000 given\n", "", 508.146587406},
      // Given, it holds over what the references give.
      {"given and from references", {500.0, true}, {}, "  height 500.000 given\n", "", 508.146587406},
      {"the mean of three references", {}, {}, std::string(kThreeHeights), "", 420.506310707},
      {"without the term",
       {},
       no_term,
       "  ref                   known H    station H   residual\n"
       "  A                     412.341      412.341   -20.1 mm\n"
       "  B                     412.353      412.353    -8.1 mm\n"
       "  C                     413.100      412.389    28.2 mm\n"
       "  height 412.361, 3 references, largest residual 28.2 mm\n",
       "",
       420.506996928},
      {"a single reference",
       {std::nullopt, true, true},
       {},
       "  ref                   known H    station H   residual\n"
       "  A                     412.341      412.340     0.0 mm\n"
       "  height 412.340, 1 reference, unchecked: a single reference\n",
       "",
       420.486223349},
      {"the largest residual within the limit", {}, within, std::string(kThreeHeights), "", 420.506310707},
      {"the largest residual over the limit",
       {},
       limited,
       std::string(kThreeHeights),
       "polar-station: in.gsi:1: station S1 heights refused: height residual 28.2 mm of reference C over the "
       "limit 25.0 mm; 1 point without height\n",
       std::nullopt},
  };
  const std::string orientation = RunRecords({}, Records({std::nullopt, false})).report;
  EXPECT_TRUE(orientation.starts_with("station S1: 3 references, plain mean\n")) << orientation;
  EXPECT_TRUE(orientation.ends_with("  mean 49.9900, 3 references, largest residual -200.0 cc\n")) << orientation;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    options.heights.curvature = c.options.curvature;
    options.height_limited = c.options.limit_mm >= 0;
    options.max_height_residual_mm = c.options.limit_mm;
    const Outcome outcome = RunRecords(options, Records(c.heights));
    EXPECT_EQ(outcome.report, orientation + c.report_heights);
    EXPECT_EQ(outcome.errors, c.errors);
    EXPECT_EQ(outcome.refused, !c.errors.empty());
    ASSERT_EQ(outcome.points.size(), 2U);
    EXPECT_EQ(outcome.points[0].id, "101");
    EXPECT_EQ(outcome.points[0].code, "TREE");
    EXPECT_EQ(outcome.points[0].H.has_value(), c.H101.has_value());
    if (outcome.points[0].H && c.H101) {
      EXPECT_NEAR(*outcome.points[0].H, *c.H101, 1e-9);
    }
    EXPECT_EQ(outcome.points[1].id, "102");
    EXPECT_EQ(outcome.points[1].code, "");
    EXPECT_FALSE(outcome.points[1].H.has_value());
  }
}

// The limit holds a residual of its own size and refuses one a step over it: A and B level at their
// instrument's height give the station 100 and 100 + 1/64 exactly (cos 100 grads leaves less than a
// half unit, and there is no term), so the residuals are -7.8125 and 7.8125 mm, exact in binary.
TEST(StationHeights, TheLimitHoldsAResidualOfItsOwnSize) {
  std::vector<Record> records = Records({});
  records[1].height = 100;
  records[2].height = 100.015625;
  records[1].target_height = records[2].target_height = records[0].instrument_height;
  records[3].zenith.reset();
  records[3].slope.reset();
  for (const double limit : {7.8125, std::nextafter(7.8125, 0.0)}) {
    SCOPED_TRACE(limit);
    Options options;
    options.heights.curvature = false;
    options.height_limited = true;
    options.max_height_residual_mm = limit;
    const Outcome outcome = RunRecords(options, records);
    EXPECT_TRUE(outcome.report.ends_with("  height 100.008, 2 references, largest residual -7.8 mm\n"))
        << outcome.report;
    EXPECT_EQ(outcome.refused, limit < 7.8125) << outcome.errors;
    ASSERT_EQ(outcome.points.size(), 2U);
    EXPECT_EQ(outcome.points[0].H.has_value(), limit == 7.8125);
  }
}

// A station whose instrument height and a point whose target height are not given: both are 0.
// And a point's height beyond the range of a double refuses its line, as its coordinates would.
TEST(StationHeights, AbsentHeightsAreZeroAndAHeightBeyondTheRangeRefusesThePoint) {
  std::vector<Record> records = Records({500.0, false});
  records[0].instrument_height.reset();
  records[4].target_height.reset();
  records[5].zenith = 0;
  records[5].slope = 1.7e308;
  records[0].station_height = 1e308;
  const Outcome outcome = RunRecords({}, records);
  ASSERT_EQ(outcome.points.size(), 1U);
  // 1e308 + 100 cos(95 grads) + the term: the double nearest, 1e308 itself.
  EXPECT_EQ(outcome.points[0].H, 1e308);
  EXPECT_EQ(outcome.errors, "polar-station: in.gsi:6: point 102: height beyond the range of a double\n");
  EXPECT_TRUE(outcome.refused);

  records = Records({0.0, false});
  records[0].instrument_height.reset();
  records[4].target_height.reset();
  const Outcome zero = RunRecords({}, records);
  ASSERT_EQ(zero.points.size(), 2U);
  // 100 cos(95 grads) + 0.87 (100 sin(95 grads))^2 / 12,756,000 m.
  EXPECT_NEAR(*zero.points[0].H, 7.845909573 + 0.000677834, 1e-9);
}

}  // namespace
}  // namespace polar::station
