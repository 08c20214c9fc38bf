// The page's way into the programs: the dialog and polar-station, run in memory over the bytes the
// page hands in exactly as the console programs run them. Each run leaves the bytes its program
// wrote, which the page shows as they are, and its results as data, one JSON document: what the
// dialog read and where it stopped, or every event of the station run. Nothing here computes: the
// runs do, and their numbers go out as their own writer writes them.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/devices.hpp"
#include "dialog/console.hpp"
#include "dialog/program.hpp"
#include "dialog/run_dialog.hpp"
#include "station/options.hpp"
#include "station/program.hpp"
#include "station/station.hpp"
#include "survey/survey_values.hpp"
#include "web/point_results.hpp"
#include "web/station_results.hpp"

namespace polar::page {

namespace {

// What the last run wrote, part by part.
enum Part : int {
  kOutput,   // standard output: the dialog's text, or polar-station's points
  kErrors,   // standard error: the dialog's failure report, or polar-station's messages
  kReport,   // polar-station's orientation report
  kResults,  // the run's results, one JSON document (web/point_results.hpp, web/station_results.hpp)
  kPartCount,
};

std::array<std::string, kPartCount> parts;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The module's name in a failure report, which the page does not show.
constexpr std::string_view kModuleName = "polar.js";

void ClearParts() {
  for (std::string& part : parts) part.clear();
}

// The files the page has opened for the options that name one (--known, --stakeout), by their
// names: the bytes each option's name stands for.
struct OpenedFile {
  std::string name;
  std::string bytes;
};
std::vector<OpenedFile> files;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The inputs that the options `names` stand for, in their order. The page names only files it has
// opened; a name it has not stands for an empty file.
std::vector<polar::station::NamedInput> FilesNamed(std::span<const std::string_view> names) {
  std::vector<polar::station::NamedInput> named;
  for (const std::string_view name : names) {
    const auto file = std::find_if(files.begin(), files.end(), [&](const OpenedFile& f) { return f.name == name; });
    named.push_back({name, file == files.end() ? std::string_view() : std::string_view(file->bytes)});
  }
  return named;
}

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
// and the results (web/point_results.hpp) too.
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
  parts[polar::page::kResults] = polar::page::PointResults(status, value_at, v, parts[polar::page::kErrors]);
  return status;
}

// Forgets the files opened for the options.
EMSCRIPTEN_KEEPALIVE void polar_clear_files() {
  polar::page::files.clear();
}

// Opens a file for the options that name one: `name_length` bytes of `name`, `length` bytes of
// `bytes`. A later file of the same name replaces it.
EMSCRIPTEN_KEEPALIVE void polar_add_file(const char* name, std::size_t name_length, const char* bytes,
                                         std::size_t length) {
  const std::string_view file_name(name, name_length);
  std::erase_if(polar::page::files, [&](const polar::page::OpenedFile& f) { return f.name == file_name; });
  polar::page::files.push_back({std::string(file_name), std::string(bytes, length)});
}

// Runs polar-station's options `args` (`args_length` bytes of them, one a line, as on its command
// line) over one input, `length` bytes of `input` named `name` in its messages; the lists that
// --known and --stakeout name are the files opened by those names (polar_add_file). Returns the
// exit status; a refused command line is status 2 with its message as the run writes it, and its
// results that message alone (web/station_results.hpp, RefusedLineResults). The results, from the
// run's events: web/station_results.hpp.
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
    if (line.action == polar::station::Action::kRefused) {
      parts[polar::page::kResults] = polar::page::RefusedLineResults(line.refusal);
    }
    return polar::station::kBadCommandLine;
  }
  const polar::station::NamedInput inputs[] = {{name, {input, length}}};
  const std::vector<polar::station::NamedInput> known = polar::page::FilesNamed(line.known);
  const std::vector<polar::station::NamedInput> stakeout = polar::page::FilesNamed(line.stakeout);
  polar::page::StationPageRun page_run = polar::page::RunStationForPage(line.options, inputs, known, stakeout);
  parts[polar::page::kOutput] = std::move(page_run.run.points);
  parts[polar::page::kErrors] = std::move(page_run.run.errors);
  parts[polar::page::kReport] = std::move(page_run.run.report);
  parts[polar::page::kResults] = std::move(page_run.results);
  return page_run.run.status;
}

// Every cause a station run's message can name, as its results name them: a JSON array, ending
// with a NUL.
EMSCRIPTEN_KEEPALIVE const char* polar_causes() {
  static const std::string names = polar::page::CauseNames();
  return names.c_str();
}

// Every failure class the dialog's report can name: a JSON array, ending with a NUL.
EMSCRIPTEN_KEEPALIVE const char* polar_failures() {
  static const std::string names = polar::page::FailureNames();
  return names.c_str();
}

// Part `part` of the last run (0 output, 1 errors, 2 report, 3 results) and its length in bytes.
EMSCRIPTEN_KEEPALIVE const char* polar_part(int part) {
  return part >= 0 && part < polar::page::kPartCount ? parts[static_cast<std::size_t>(part)].data() : "";
}
EMSCRIPTEN_KEEPALIVE std::size_t polar_part_length(int part) {
  return part >= 0 && part < polar::page::kPartCount ? parts[static_cast<std::size_t>(part)].size() : 0;
}

}  // extern "C"
