#include "station/program.hpp"

#include <memory>
#include <string>

#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "station/causes.hpp"
#include "station/events.hpp"
#include "station/inputs.hpp"
#include "station/options.hpp"
#include "station/station.hpp"
#include "station/text_output.hpp"

namespace polar::station {

namespace {

// The run with its text output, and `also` told every event after it; the exit status. With
// design lists, the design points set out take the points' place on standard output.
int RunWithText(const Options& options, Inputs& inputs, Inputs& known, Inputs& design, const Outputs& outputs,
                StationObserver* also) {
  TextOutput text(options, outputs, design.Count() != 0);
  try {
    bool accepted = false;
    if (also == nullptr) {
      accepted = RunStations(options, inputs, known, design, text);
    } else {
      BothObservers both(text, *also);
      accepted = RunStations(options, inputs, known, design, both);
    }
    text.Finish();
    return accepted && text.Whole() ? kAllAccepted : kSomethingRefused;
  } catch (const WriteFailed& failure) {
    text.Failed(failure);
    return kSomethingRefused;
  }
}

// A message at once on standard error, where a failure has nowhere to be reported.
void WriteError(ByteSink& err, std::string_view message) {
  const std::string line = std::string(message) + "\n";
  static_cast<void>(err.Write(line.data(), line.size()));
}

// Writes `text` to a standard stream at once; a failure on standard output is the run's failure.
int WriteAll(ByteSink& out, ByteSink& err, std::string_view text) {
  const int error = out.Write(text.data(), text.size());
  if (error == 0) return kAllAccepted;
  WriteError(err, RunMessageText({IoReason(Cause::kWriteFailed, IoResult::OfOsError(error)), "standard output"}));
  return kSomethingRefused;
}

}  // namespace

int RunProgram(std::span<const std::string_view> args, ByteSource& in, ByteSink& out, ByteSink& err) {
  SetFloatEnvironment();
  const CommandLine line = ParseCommandLine(args);
  switch (line.action) {
    case Action::kHelp: return WriteAll(out, err, kUsage);
    case Action::kVersion: return WriteAll(out, err, kVersion);
    case Action::kRefused: {
      const std::string message = line.error + "\n" + std::string(kTryHelp);
      static_cast<void>(err.Write(message.data(), message.size()));
      return kBadCommandLine;
    }
    case Action::kRun: break;
  }
  std::unique_ptr<NamedFileSink> report;
  if (line.has_report) {
    report = std::make_unique<NamedFileSink>(std::string(line.report).c_str());
    if (report->Error() != 0) {
      const Reason why = report->IsDirectory() ? Reason(Cause::kIsADirectory, {})
                                               : IoReason(Cause::kWriteFailed, IoResult::OfOsError(report->Error()));
      WriteError(err, RunMessageText({why, std::string(line.report)}));
      return kSomethingRefused;
    }
  }
  FileInputs inputs(line.files, in, true);
  FileInputs known(line.known, in, false);
  FileInputs design(line.stakeout, in, false);
  return RunWithText(line.options, inputs, known, design, Outputs{out, err, report.get(), line.report}, nullptr);
}

MemoryRun RunInMemory(const Options& options, std::span<const NamedInput> inputs, std::span<const NamedInput> known,
                      std::span<const NamedInput> stakeout, StationObserver* observer) {
  SetFloatEnvironment();
  MemoryRun run;
  AppendingSink points(run.points);
  AppendingSink report(run.report);
  AppendingSink errors(run.errors);
  MemoryInputs memory(inputs);
  MemoryInputs known_memory(known);
  MemoryInputs design_memory(stakeout);
  run.status = RunWithText(options, memory, known_memory, design_memory,
                           Outputs{points, errors, &report, "report", &run.messages}, observer);
  return run;
}

}  // namespace polar::station
