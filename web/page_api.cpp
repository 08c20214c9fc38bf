// The page's way into the programs: the dialog and polar-station, run in memory over the bytes the
// page hands in exactly as the console programs run them. Each run leaves the bytes its program
// wrote, which the page shows as they are, and its results as data, one JSON document: what the
// dialog read and where it stopped, or every event of the station run. Nothing here computes: the
// runs do, and their numbers go out as their own writer writes them.
#include <emscripten.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/devices.hpp"
#include "dialog/console.hpp"
#include "dialog/program.hpp"
#include "dialog/result_display.hpp"
#include "dialog/run_dialog.hpp"
#include "numtext/double_to_text.hpp"
#include "numtext/text_sink.hpp"
#include "rtl/errors.hpp"
#include "station/events.hpp"
#include "station/options.hpp"
#include "station/program.hpp"
#include "station/station.hpp"
#include "station/writers.hpp"
#include "survey/station.hpp"
#include "survey/survey_values.hpp"

namespace polar::page {

namespace {

// What the last run wrote, part by part.
enum Part : int {
  kOutput,   // standard output: the dialog's text, or polar-station's points
  kErrors,   // standard error: the dialog's failure report, or polar-station's messages
  kReport,   // polar-station's orientation report
  kResults,  // the run's results, one JSON document (see polar_run_point and polar_run_station)
  kPartCount,
};

std::array<std::string, kPartCount> parts;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The module's name in a failure report, which the page does not show.
constexpr std::string_view kModuleName = "polar.js";

void ClearParts() {
  for (std::string& part : parts) part.clear();
}

// ---- JSON ----

// `text` as a JSON string: a quote, a backslash and the bytes below 0x20 escaped, every other byte
// as it is (an input's ids are its bytes, UTF-8 for the page).
std::string Quoted(std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      json += "\\u00";
      json += kHex[byte >> 4U];
      json += kHex[byte & 0xFU];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// A number as the programs write it, with `decimals` digits after the point: a JSON string, so
// that its digits stay theirs.
std::string Fixed(double value, int decimals) {
  StringSink text;
  WriteFixed(text, value, 0, decimals);
  return Quoted(text.Text());
}

// A count or an index: a JSON number.
std::string Count(std::size_t value) {
  return std::to_string(value);
}

constexpr std::string_view kNull = "null";

std::string Object(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
  std::string json = "{";
  for (const auto& [key, value] : fields) {
    if (json.size() > 1) json += ',';
    json += Quoted(key);
    json += ':';
    json += value;
  }
  return json + "}";
}

std::string Array(std::span<const std::string> items) {
  std::string json = "[";
  for (const std::string& item : items) {
    if (json.size() > 1) json += ',';
    json += item;
  }
  return json + "]";
}

// ---- One point: the dialog ----

// The failure report's message, the second of its three lines.
std::string_view ReportMessage(std::string_view report) {
  const std::size_t first_end = report.find("\r\n");
  if (first_end == std::string_view::npos) return report;
  report.remove_prefix(first_end + 2);
  return report.substr(0, report.find("\r\n"));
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

// The results of a dialog that ended with `status` at value `value_at` (see polar_run_point).
std::string PointResults(int status, int value_at, const SurveyValues& v) {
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
                 {"message", status == 0 ? std::string(kNull) : Quoted(ReportMessage(parts[kErrors]))},
                 {"result", Array(result)},
                 {"stations", Array(stations)},
                 {"points", Array(points)}});
}

// ---- A station run: its results from its events ----

// Counts the lines that the report's writers write: where each block, and each reference's line,
// lies in the report.
class LineCount final : public TextSink {
 public:
  void Write(std::string_view text) override {
    for (const char c : text) lines_ += c == '\n' ? 1 : 0;
  }
  void WriteRepeated(char c, std::size_t count) override { lines_ += c == '\n' ? count : 0; }
  [[nodiscard]] std::size_t Lines() const { return lines_; }

 private:
  std::size_t lines_ = 0;
};

std::string_view OrientationName(station::Orientation how) {
  switch (how) {
    case station::Orientation::kPlainMean: return "plain mean";
    case station::Orientation::kWeightedMean: return "weighted mean";
    case station::Orientation::kInTheField: return "in the field";
  }
  return "";
}

std::string_view CauseName(station::StationCause cause) {
  switch (cause) {
    case station::StationCause::kRecordRefused: return "record refused";
    case station::StationCause::kReferenceRefused: return "reference refused";
    case station::StationCause::kNoReference: return "no reference";
    case station::StationCause::kResidualOverLimit: return "residual over the limit";
  }
  return "";
}

// The results of a station run, gathered from its events (see polar_run_station for the document).
class Results final : public station::StationObserver {
 public:
  void OnStationStarted(const station::StationStarted& started) override {
    Station& station = stations_.emplace_back();
    station.id = Quoted(started.id);
    station.file = Quoted(started.file);
    station.line = Count(started.line);
    station.X = Fixed(started.X, 3);
    station.Y = Fixed(started.Y, 3);
  }

  // The report block's heading and its column heading come before its references' lines.
  void OnStationOriented(const station::StationOriented& oriented) override {
    const std::size_t first = report_.Lines() + 2;
    station::WriteReportBlock(report_, oriented.id, oriented.how, oriented.mean, oriented.references);
    Station& station = stations_.back();
    station.orientation = Object({{"how", Quoted(OrientationName(oriented.how))}, {"mean", Fixed(oriented.mean, 4)}});
    station.references.clear();
    for (std::size_t i = 0; i < oriented.references.size(); ++i) {
      const station::TakenReference& ref = oriented.references[i];
      station.references.push_back(
          Reference(ref, Fixed(ref.residual.cc, 1), Fixed(ref.residual.linear_mm, 1), Count(first + i)));
    }
  }

  void OnPointComputed(const station::PointComputed& point) override {
    points_.push_back(Object({{"station", Count(stations_.size() - 1)},
                              {"id", Quoted(point.id)},
                              {"line", Count(point.line)},
                              {"X", Fixed(point.X, 3)},
                              {"Y", Fixed(point.Y, 3)}}));
  }

  void OnRepeatedSights(std::string_view station_id, std::span<const station::RepeatedSight> repeated) override {
    station::WriteSpreadBlock(report_, station_id, repeated);
    Station& station = stations_.back();
    for (const station::RepeatedSight& sight : repeated) {
      station.spreads.push_back(Object({{"id", Quoted(sight.id)},
                                        {"sights", Count(sight.sights)},
                                        {"direction_cc", Fixed(sight.direction_spread, 1)},
                                        {"distance_mm", Fixed(sight.distance_spread, 1)}}));
    }
  }

  // A station refused for its record was never started; any other is the one started last. Its
  // references are those of its orientation, or, not oriented, the ones it took, without residuals.
  void OnStationRefused(const station::StationRefused& refused) override {
    const bool started = refused.cause != station::StationCause::kRecordRefused;
    if (started && stations_.back().orientation == kNull) {
      Station& station = stations_.back();
      for (const station::TakenReference& ref : refused.references) {
        station.references.push_back(Reference(ref, std::string(kNull), std::string(kNull), std::string(kNull)));
      }
    }
    std::string reference(kNull);
    if (refused.cause == station::StationCause::kResidualOverLimit) {
      const station::TakenReference& over = station::LargestResidual(refused.references);
      reference = Object({{"index", Count(static_cast<std::size_t>(&over - refused.references.data()))},
                          {"id", Quoted(refused.reference)},
                          {"residual_cc", Fixed(refused.residual_cc, 1)},
                          {"limit_cc", Fixed(refused.limit_cc, 1)}});
    }
    refused_stations_.push_back(Object({{"id", Quoted(refused.id)},
                                        {"file", Quoted(refused.file)},
                                        {"line", Count(refused.line)},
                                        {"station", started ? Count(stations_.size() - 1) : std::string(kNull)},
                                        {"cause", Quoted(CauseName(refused.cause))},
                                        {"skipped", Count(refused.skipped)},
                                        {"reference", reference}}));
  }

  void OnLineRefused(const station::LineRefused& line) override {
    refused_lines_.push_back(
        Object({{"file", Quoted(line.file)}, {"line", Count(line.line)}, {"reason", Quoted(line.reason)}}));
  }

  void OnInputFailed(std::string_view name, IoResult result) override {
    char buffer[32];
    failed_inputs_.push_back(Object({{"name", Quoted(name)}, {"message", Quoted(result.Message(buffer))}}));
  }

  [[nodiscard]] std::string Json() const {
    std::vector<std::string> stations;
    for (const Station& station : stations_) {
      stations.push_back(Object({{"id", station.id},
                                 {"file", station.file},
                                 {"line", station.line},
                                 {"X", station.X},
                                 {"Y", station.Y},
                                 {"orientation", station.orientation},
                                 {"references", Array(station.references)},
                                 {"spreads", Array(station.spreads)}}));
    }
    return Object({{"stations", Array(stations)},
                   {"points", Array(points_)},
                   {"refused_stations", Array(refused_stations_)},
                   {"refused_lines", Array(refused_lines_)},
                   {"failed_inputs", Array(failed_inputs_)}});
  }

 private:
  // A station's fields, each already JSON.
  struct Station {
    std::string id;
    std::string file;
    std::string line;
    std::string X;
    std::string Y;
    std::string orientation{kNull};
    std::vector<std::string> references;
    std::vector<std::string> spreads;
  };

  static std::string Reference(const station::TakenReference& ref, std::string residual_cc, std::string residual_mm,
                               std::string report_line) {
    const ReferenceSight& sight = *ref.sight;
    return Object({{"id", Quoted(ref.id)},
                   {"X", Fixed(sight.X, 3)},
                   {"Y", Fixed(sight.Y, 3)},
                   {"distance", Fixed(sight.distance, 3)},
                   {"azimuth", Fixed(sight.azimuth, 4)},
                   {"orientation", Fixed(sight.orientation, 4)},
                   {"residual_cc", std::move(residual_cc)},
                   {"residual_mm", std::move(residual_mm)},
                   {"report_line", std::move(report_line)}});
  }

  std::vector<Station> stations_;
  std::vector<std::string> points_;
  std::vector<std::string> refused_stations_;
  std::vector<std::string> refused_lines_;
  std::vector<std::string> failed_inputs_;
  LineCount report_;
};

}  // namespace

}  // namespace polar::page

using polar::page::parts;

extern "C" {

// The prompt of value `index` (0 to 9), the dialog's own text, ending with a NUL.
EMSCRIPTEN_KEEPALIVE const char* polar_prompt(int index) {
  if (index < 0 || index >= static_cast<int>(polar::kValuePrompts.size())) return "";
  return polar::kValuePrompts[static_cast<std::size_t>(index)].data();
}

// Runs the dialog with `length` bytes of `input` on its standard input (the page's ten values, one
// a line, and the Enter of the closing prompt). Returns the exit status; the text is in the parts,
// and the results are
//   {"failed_at": the value (1 to 10) a failure concerns, or null,
//    "message": the failure report's message, or null,
//    "result": the result block's X and Y lines, or [],
//    "stations": [{"id": "S", "X", "Y", "references": [{"id": "A", "X", "Y"}, B]}],
//    "points": [{"station": 0, "id": "P", "X", "Y"}]}
// where the station, A, B and the new point are each there once the run has read it whole, and the
// coordinates are written to the millimetre. A failure stops at a value (RunDialog): value entry
// at the value it reads, a computation at the last value read before it.
EMSCRIPTEN_KEEPALIVE int polar_run_point(const char* input, std::size_t length) {
  polar::page::ClearParts();
  polar::BytesSource in({input, length});
  polar::AppendingSink out(parts[polar::page::kOutput]);
  polar::AppendingSink err(parts[polar::page::kErrors]);
  polar::SurveyValues v;
  int value_at = 0;
  int status = 0;
  {
    polar::Console console(in, out, err);
    status = polar::RunProgram(console, polar::page::kModuleName, v, value_at);
  }
  // Everything the console held has gone out with it.
  parts[polar::page::kResults] = polar::page::PointResults(status, value_at, v);
  return status;
}

// Runs polar-station's options `args` (`args_length` bytes of them, one a line, as on its command
// line) over one input, `length` bytes of `input` named `name` in its messages. Returns the exit
// status; a refused command line is status 2 with its message as the run writes it, and no
// results. The results, from the run's events, numbers as the report and the CSV write them:
//   {"stations": [{"id", "file", "line", "X", "Y",
//                  "orientation": {"how": "plain mean" | "weighted mean" | "in the field",
//                                  "mean"} or null,
//                  "references": [{"id", "X", "Y", "distance", "azimuth", "orientation",
//                                  "residual_cc", "residual_mm", "report_line"}],
//                  "spreads": [{"id", "sights", "direction_cc", "distance_mm"}]}],
//    "points": [{"station", "id", "line", "X", "Y"}],
//    "refused_stations": [{"id", "file", "line", "station", "cause", "skipped",
//                          "reference": {"index", "id", "residual_cc", "limit_cc"} or null}],
//    "refused_lines": [{"file", "line", "reason"}],
//    "failed_inputs": [{"name", "message"}]}
// Every station whose record was taken is in "stations", in input order; "station" is an index
// there (null for a station refused for its record); "report_line" is the index of the reference's
// line in the report (null, and the residuals too, for a station never oriented); "reference" is
// the one over the residual limit, an index in its station's references. Lines and counts are
// numbers, every other value a string.
EMSCRIPTEN_KEEPALIVE int polar_run_station(const char* input, std::size_t length, const char* args,
                                           std::size_t args_length, const char* name) {
  polar::page::ClearParts();
  std::vector<std::string_view> words;
  std::string_view rest(args, args_length);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    words.push_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  const polar::station::CommandLine line = polar::station::ParseCommandLine(words);
  if (line.action != polar::station::Action::kRun) {
    parts[polar::page::kErrors] = line.error + "\n";
    return polar::station::kBadCommandLine;
  }
  const polar::station::NamedInput inputs[] = {{name, {input, length}}};
  polar::page::Results results;
  polar::station::MemoryRun run = polar::station::RunInMemory(line.options, inputs, {}, &results);
  parts[polar::page::kOutput] = std::move(run.points);
  parts[polar::page::kErrors] = std::move(run.errors);
  parts[polar::page::kReport] = std::move(run.report);
  parts[polar::page::kResults] = results.Json();
  return run.status;
}

// Part `part` of the last run (0 output, 1 errors, 2 report, 3 results) and its length in bytes.
EMSCRIPTEN_KEEPALIVE const char* polar_part(int part) {
  return part >= 0 && part < polar::page::kPartCount ? parts[static_cast<std::size_t>(part)].data() : "";
}
EMSCRIPTEN_KEEPALIVE std::size_t polar_part_length(int part) {
  return part >= 0 && part < polar::page::kPartCount ? parts[static_cast<std::size_t>(part)].size() : 0;
}

}  // extern "C"
