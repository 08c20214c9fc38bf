#include "web/point_results.hpp"

#include <vector>

#include "devices/devices.hpp"
#include "dialog/console.hpp"
#include "dialog/result_display.hpp"
#include "web/json.hpp"

namespace polar::page {

namespace {

// The failure report's message, the second of its three lines.
std::string_view ReportMessage(std::string_view report) {
  const std::size_t first_end = report.find("\r\n");
  if (first_end == std::string_view::npos) return report;
  report.remove_prefix(first_end + 2);
  return report.substr(0, report.find("\r\n"));
}

// The failure's class, as the report's first line names it: "Exception EOverflow in module ...".
std::string_view ReportClass(std::string_view report) {
  constexpr std::string_view kOpening = "Exception ";
  if (!report.starts_with(kOpening)) return {};
  report.remove_prefix(kOpening.size());
  return report.substr(0, report.find(' '));
}

// The X and Y lines of the result block, as the dialog's writer writes them for `XP` and `YP`.
std::vector<std::string> ResultLines(double XP, double YP) {
  std::string written;
  BytesSource none({});
  AppendingSink out(written);
  AppendingSink err(written);
  {
    Console console(none, out, err);
    WriteResultBlock(console, XP, YP);
  }
  std::vector<std::string> lines;
  std::string_view rest(written);
  rest.remove_prefix(rest.find("\r\n") + 2);  // the heading
  for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos; rest.remove_prefix(end + 2)) {
    lines.emplace_back(rest.substr(0, end));
  }
  lines.emplace_back(rest);
  return lines;
}

// A place of the dialog's sketch.
std::string Place(std::string_view id, double X, double Y) {
  return Object({{"id", Quoted(id)}, {"X", Fixed(X, 3)}, {"Y", Fixed(Y, 3)}});
}

}  // namespace

std::string PointResults(int status, int value_at, const SurveyValues& v, std::string_view report) {
  const int read = status == 0 ? value_at : value_at - 1;
  std::vector<std::string> references;
  if (read >= 4) references.push_back(Place("A", v.XA, v.YA));
  if (read >= 7) references.push_back(Place("B", v.XB, v.YB));
  std::vector<std::string> stations;
  if (read >= 2) {
    stations.push_back(
        Object({{"id", Quoted("S")}, {"X", Fixed(v.Xs, 3)}, {"Y", Fixed(v.Ys, 3)}, {"references", Array(references)}}));
  }
  std::vector<std::string> points;
  std::vector<std::string> result;
  if (status == 0) {
    points.push_back(Object({{"station", "0"}, {"id", Quoted("P")}, {"X", Fixed(v.XP, 3)}, {"Y", Fixed(v.YP, 3)}}));
    for (const std::string& line : ResultLines(v.XP, v.YP)) result.push_back(Quoted(line));
  }
  return Object({{"failed_at", status == 0 ? std::string(kNull) : std::to_string(value_at)},
                 {"failure", status == 0 ? std::string(kNull) : Quoted(ReportClass(report))},
                 {"message", status == 0 ? std::string(kNull) : Quoted(ReportMessage(report))},
                 {"result", Array(result)},
                 {"stations", Array(stations)},
                 {"points", Array(points)}});
}

std::string FailureNames() {
  std::vector<std::string> names;
  for (const std::string_view name : kFailureClasses) names.push_back(Quoted(name));
  return Array(names);
}

}  // namespace polar::page
