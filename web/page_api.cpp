// The page's way into the programs: the dialog and polar-station, run in memory over the bytes the
// page hands in exactly as the console programs run them, and the coordinates its sketch draws.
// Nothing here computes: the runs do, and this file passes their bytes on.
#include <emscripten.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/console.hpp"
#include "devices/devices.hpp"
#include "dialog/program.hpp"
#include "dialog/run_dialog.hpp"
#include "numtext/double_to_text.hpp"
#include "numtext/text_sink.hpp"
#include "station/options.hpp"
#include "station/records.hpp"
#include "station/program.hpp"
#include "station/station.hpp"
#include "survey/survey_values.hpp"

namespace polar::page {

namespace {

// What the last run wrote, part by part.
enum Part : int {
  kOutput,   // standard output: the dialog's text, or polar-station's points
  kErrors,   // standard error: the dialog's failure report, or polar-station's messages
  kReport,   // polar-station's orientation report
  kDrawing,  // one line a point to draw: kind, id, X and Y, separated by tabs (see below)
  kPartCount,
};

std::array<std::string, kPartCount> parts;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
int failed_value = 0;                       // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The module's name in a failure report, which the page does not show.
constexpr std::string_view kModuleName = "polar.js";

void ClearParts() {
  for (std::string& part : parts) part.clear();
  failed_value = 0;
}

// A drawing line: "station", "ref" or "point", the id, then X and Y with three decimals (the
// writer's, as the results are written). Ids hold no blank, so no tab either.
void AddToDrawing(std::string_view kind, std::string_view id, double x, double y) {
  StringSink line;
  line.Write(kind);
  line.Write("\t");
  line.Write(id);
  line.Write("\t");
  WriteFixed(line, x, 0, 3);
  line.Write("\t");
  WriteFixed(line, y, 0, 3);
  line.Write("\n");
  parts[kDrawing] += line.Text();
}

// The number of the value (1 to 10) whose prompt the dialog wrote last, 0 for none: the prompts in
// their order, each found after the one before. A run that fails stops at that value: value entry
// at the value it reads, a computation at the last value read before it.
int LastPromptedValue(std::string_view out) {
  int last = 0;
  std::size_t from = 0;
  for (const std::string_view prompt : kValuePrompts) {
    const std::size_t at = out.find(prompt, from);
    if (at == std::string_view::npos) break;
    from = at + prompt.size();
    ++last;
  }
  return last;
}

// The stations and references of a station file as the record reader reads them, for the sketch;
// the points come from the run's own output.
class DrawingHandler final : public station::RecordHandler {
 public:
  void OnRecord(const station::Record& record) override {
    if (record.kind == station::RecordKind::kStation) AddToDrawing("station", record.id, record.x, record.y);
    if (record.kind == station::RecordKind::kRef) AddToDrawing("ref", record.id, record.x, record.y);
  }
  void OnRefused(const station::RefusedLine& /*refused*/) override {}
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
// and a failure's value in polar_failed_value. The drawing holds the station, A and B and the new
// point, each that the run read whole before it ended.
EMSCRIPTEN_KEEPALIVE int polar_run_point(const char* input, std::size_t length) {
  polar::page::ClearParts();
  polar::BytesSource in({input, length});
  polar::AppendingSink out(parts[polar::page::kOutput]);
  polar::AppendingSink err(parts[polar::page::kErrors]);
  polar::SurveyValues v;
  int status = 0;
  {
    polar::Console console(in, out, err);
    status = polar::RunProgram(console, polar::page::kModuleName, v);
  }
  // Everything the console held has gone out with it.
  const int read = status == 0 ? static_cast<int>(polar::kValuePrompts.size())
                               : polar::page::LastPromptedValue(parts[polar::page::kOutput]) - 1;
  if (status != 0) polar::page::failed_value = read + 1;
  if (read >= 2) polar::page::AddToDrawing("station", "S", v.Xs, v.Ys);
  if (read >= 4) polar::page::AddToDrawing("ref", "A", v.XA, v.YA);
  if (read >= 7) polar::page::AddToDrawing("ref", "B", v.XB, v.YB);
  if (status == 0) polar::page::AddToDrawing("point", "P", v.XP, v.YP);
  return status;
}

// The value (1 to 10) at which the last dialog stopped, 0 when it ran to its end.
EMSCRIPTEN_KEEPALIVE int polar_failed_value() {
  return polar::page::failed_value;
}

// Runs polar-station's options `args` (`args_length` bytes of them, one a line, as on its command
// line) over one input, `length` bytes of `input` named `name` in its messages. Returns the exit
// status; a refused command line is status 2 with its message as the run writes it. The drawing
// holds the stations and references that the record reader reads.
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
  polar::station::MemoryRun run = polar::station::RunInMemory(line.options, inputs);
  parts[polar::page::kOutput] = std::move(run.points);
  parts[polar::page::kErrors] = std::move(run.errors);
  parts[polar::page::kReport] = std::move(run.report);
  polar::page::DrawingHandler handler;
  polar::station::RecordReader reader(handler);
  reader.Feed({input, length});
  reader.Finish();
  return run.status;
}

// Part `part` of the last run (0 output, 1 errors, 2 report, 3 drawing) and its length in bytes.
EMSCRIPTEN_KEEPALIVE const char* polar_part(int part) {
  return part >= 0 && part < polar::page::kPartCount ? parts[static_cast<std::size_t>(part)].data() : "";
}
EMSCRIPTEN_KEEPALIVE std::size_t polar_part_length(int part) {
  return part >= 0 && part < polar::page::kPartCount ? parts[static_cast<std::size_t>(part)].size() : 0;
}

}  // extern "C"
