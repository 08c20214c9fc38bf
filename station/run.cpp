#include "station/run.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "numtext/blanks.hpp"
#include "numtext/double_to_text.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "station/gsi_reader.hpp"
#include "station/options.hpp"
#include "station/output.hpp"
#include "station/records.hpp"
#include "station/writers.hpp"
#include "survey/station.hpp"

namespace polar::station {

namespace {

// A write to standard output or the report failed: the run ends.
struct WriteFailed {
  std::string_view stream;  // as the message names it
  IoResult result;
};

std::string Fixed(double value, int decimals) {
  StringSink text;
  WriteFixed(text, value, 0, decimals);
  return text.Text();
}

// The station being read: its position, its references, and once oriented its mean or why it is
// refused.
struct Station {
  std::string id;
  std::string_view file;
  std::size_t line = 0;
  double Xs = 0;
  double Ys = 0;
  std::vector<ReferenceSight> refs;
  std::vector<std::string> ref_ids;
  bool ref_refused = false;
  bool record_refused = false;         // its own record was refused: what follows it is skipped with it
  bool oriented = false;               // its first point came, or its end: no reference is taken any more
  std::optional<std::string> refused;  // the cause
  double mean = 0;
  std::size_t skipped = 0;
  std::vector<RepeatedSight> repeated;  // its ids sighted more than once (GSI), for the report
};

class Run final : public RecordHandler {
 public:
  Run(const Options& options, OutputStream& points, OutputStream& report, OutputStream& errors,
      std::string_view report_name, bool report_checked)
      : options_(options),
        points_(points),
        report_(report),
        errors_(errors),
        report_name_(report_name),
        report_checked_(report_checked) {}

  void StartInput(std::string_view name) { file_ = name; }

  void OnRecord(const Record& record) override {
    if (record.sights > 1 && !TakeRepeated(record)) return Check();
    switch (record.kind) {
      case RecordKind::kStation: StartStation(record); break;
      case RecordKind::kRef: TakeReference(record); break;
      case RecordKind::kPoint: TakePoint(record); break;
    }
    Check();
  }

  void OnRefused(const RefusedLine& refused) override {
    Message(file_, refused.line, refused.reason);
    if (refused.kind_known && refused.kind == RecordKind::kStation) {
      // Its references and points belong to it, not to the station before: they are skipped with it.
      EndStation();
      station_.emplace();
      station_->id = refused.id.empty() ? "at line " + std::to_string(refused.line) : std::string(refused.id);
      station_->file = file_;
      station_->line = refused.line;
      station_->oriented = true;
      station_->record_refused = true;
      station_->refused = "its record refused";
    } else if (refused.kind_known && refused.kind == RecordKind::kRef && station_ && !station_->oriented) {
      station_->ref_refused = true;
    }
    Check();
  }

  // A message of its own: an input that cannot be opened or read.
  void InputFailed(std::string_view name, IoResult result) {
    char buffer[32];
    errors_.Write("polar-station: ");
    errors_.Write(name);
    errors_.Write(": ");
    errors_.Write(result.Message(buffer));
    errors_.EndLine();
    refused_any_ = true;
  }

  void End() {
    EndStation();
    Check();
  }

  [[nodiscard]] bool RefusedAny() const { return refused_any_; }

  // Ends the run after a write failure: what can be, out; then the message.
  void Failed(const WriteFailed& failure) {
    points_.Flush();
    report_.Flush();
    char buffer[32];
    errors_.Write("polar-station: ");
    errors_.Write(failure.stream);
    errors_.Write(": ");
    errors_.Write(failure.result.Message(buffer));
    errors_.EndLine();
    errors_.Flush();
  }

  // The last check, after everything held has gone out.
  void FlushAndCheck() {
    points_.Flush();
    report_.Flush();
    Check();
  }

 private:
  void Check() {
    if (points_.Pending().Failed()) throw WriteFailed{"standard output", points_.Pending()};
    if (report_checked_ && report_.Pending().Failed()) throw WriteFailed{report_name_, report_.Pending()};
  }

  void Message(std::string_view file, std::size_t line, std::string_view text) {
    errors_.Write("polar-station: ");
    errors_.Write(file);
    errors_.Write(":");
    WriteFixed(errors_, static_cast<double>(line), 0, 0);
    errors_.Write(": ");
    errors_.Write(text);
    errors_.EndLine();
    refused_any_ = true;
  }

  void StartStation(const Record& record) {
    EndStation();
    station_.emplace();
    station_->id = record.id;
    station_->file = file_;
    station_->line = record.line;
    station_->Xs = record.x;
    station_->Ys = record.y;
  }

  // The spreads of an id sighted more than once, for the station's report; false when over the
  // limit, so that the record is refused: a reference refuses its station with it.
  bool TakeRepeated(const Record& record) {
    if (station_ && !station_->record_refused) {
      station_->repeated.push_back(
          {std::string(record.id), record.sights, record.direction_spread, record.distance_spread});
    }
    if (!options_.spread_limited || !(record.direction_spread > options_.max_spread_cc)) return true;
    Message(file_, record.line,
            std::string(record.kind == RecordKind::kRef ? "reference " : "point ") + std::string(record.id) +
                ": spread " + Fixed(record.direction_spread, 1) + " cc over the limit " +
                Fixed(options_.max_spread_cc, 1) + " cc");
    if (record.kind == RecordKind::kRef && station_ && !station_->oriented) station_->ref_refused = true;
    return false;
  }

  void TakeReference(const Record& record) {
    if (!station_) return Message(file_, record.line, "reference before any station");
    if (station_->record_refused) return;
    if (station_->oriented) return Message(file_, record.line, "reference after the station's first point");
    ReferenceSight sight;
    sight.X = record.x;
    sight.Y = record.y;
    sight.direction = record.direction;
    try {
      SightReference(station_->Xs, station_->Ys, sight);
    } catch (const EInvalidOp&) {
      station_->ref_refused = true;
      return Message(file_, record.line, "reference " + std::string(record.id) + " on the station");
    } catch (const EMathError&) {
      station_->ref_refused = true;
      return Message(file_, record.line, "reference " + std::string(record.id) + ": beyond the range of a double");
    }
    station_->refs.push_back(sight);
    station_->ref_ids.emplace_back(record.id);
  }

  void TakePoint(const Record& record) {
    if (!station_) return Message(file_, record.line, "point before any station");
    if (!station_->oriented) Orient();
    if (station_->refused) {
      ++station_->skipped;
      return;
    }
    double X = 0;
    double Y = 0;
    try {
      PolarPoint(station_->mean, record.direction, record.distance, station_->Xs, station_->Ys, X, Y);
    } catch (const EMathError&) {
      return Message(file_, record.line, "point " + std::string(record.id) + ": result beyond the range of a double");
    }
    if (options_.format == Format::kCsv) {
      WritePointCsv(points_, station_->id, record.id, X, Y);
      points_.EndLine("\r\n");
    } else {
      WritePointText(points_, record.id, X, Y);
      points_.EndLine();
    }
  }

  void Orient() {
    Station& s = *station_;
    s.oriented = true;
    if (s.ref_refused) {
      s.refused = "a reference refused";
      return;
    }
    if (s.refs.empty() && !options_.oriented) {
      s.refused = "no reference";
      return;
    }
    std::vector<ReportedReference> reported;
    // Neither raises: the mean of finite constants is finite, and the residuals are for the report.
    // Oriented in the field, the directions are azimuths: the constant is 0, the references a check.
    s.mean = options_.oriented ? 0 : MeanOrientation(s.refs, options_.weighted);
    for (std::size_t i = 0; i < s.refs.size(); ++i) {
      reported.push_back({s.ref_ids[i], &s.refs[i], OrientationResidual(s.refs[i], s.mean)});
    }
    const Orientation how = options_.oriented   ? Orientation::kInTheField
                            : options_.weighted ? Orientation::kWeightedMean
                                                : Orientation::kPlainMean;
    WriteReportBlock(report_, s.id, how, s.mean, reported);
    report_.EndLine("");  // the block's lines have their ends: on a terminal the block goes out now
    if (!options_.limited || reported.empty()) return;
    const ReportedReference& largest = LargestResidual(reported);
    if (!(std::fabs(largest.residual.cc) > options_.max_residual_cc)) return;
    s.refused = "residual " + Fixed(largest.residual.cc, 1) + " cc of reference " + std::string(largest.id) +
                " over the limit " + Fixed(options_.max_residual_cc, 1) + " cc";
  }

  void EndStation() {
    if (!station_) return;
    if (!station_->oriented) Orient();
    if (!station_->repeated.empty()) {
      WriteSpreadBlock(report_, station_->id, station_->repeated);
      report_.EndLine("");
    }
    if (station_->refused) {
      const std::size_t skipped = station_->skipped;
      Message(station_->file, station_->line,
              "station " + station_->id + " not oriented: " + *station_->refused + "; " +
                  Fixed(static_cast<double>(skipped), 0) + (skipped == 1 ? " point skipped" : " points skipped"));
    }
    station_.reset();
  }

  const Options& options_;
  OutputStream& points_;
  OutputStream& report_;
  OutputStream& errors_;
  std::string_view report_name_;
  bool report_checked_;
  std::string_view file_;
  std::optional<Station> station_;
  bool refused_any_ = false;
};

constexpr std::size_t kReadBlock = std::size_t{64} << 10U;

// One input's reader: the one --input names, or the one its first line that is not blank calls
// for. Until that line has ended, its bytes are held (at most a block's length after the blanks
// before it), then handed to the reader chosen.
class InputReader {
 public:
  // `known_list`: a --known file, a list of id X Y, a CSV or GSI coordinate blocks.
  InputReader(Run& run, KnownPoints& known, InputFormat input, bool known_list)
      : run_(run), known_(known), input_(input), known_list_(known_list) {}

  void Feed(std::string_view bytes) {
    if (std::holds_alternative<std::monostate>(reader_)) {
      head_.append(bytes);
      const std::size_t start = CountBlanks(head_);
      const std::size_t end = head_.find_first_of("\r\n", start);
      if (end == std::string::npos && head_.size() - start < kMaxBlockBytes && head_.size() < kReadBlock) return;
      Choose(std::string_view(head_).substr(start, end == std::string::npos ? std::string::npos : end - start));
      bytes = head_;
    }
    std::visit([&](auto& reader) { FeedTo(reader, bytes); }, reader_);
    head_.clear();
  }

  void Finish() {
    if (std::holds_alternative<std::monostate>(reader_)) {
      const std::size_t start = CountBlanks(head_);
      Choose(std::string_view(head_).substr(start, head_.find_first_of("\r\n", start) - start));
      std::visit([&](auto& reader) { FeedTo(reader, head_); }, reader_);
    }
    std::visit([](auto& reader) { FinishOf(reader); }, reader_);
  }

 private:
  void Choose(std::string_view first_line) {
    const bool gsi =
        known_list_ ? LooksLikeGsi(first_line)
                    : input_ == InputFormat::kGsi || (input_ == InputFormat::kByContent && LooksLikeGsi(first_line));
    if (gsi) {
      reader_.emplace<GsiReader>(run_, known_, !known_list_);
    } else if (known_list_) {
      reader_.emplace<KnownListReader>(run_, known_, first_line.find(',') != std::string_view::npos);
    } else {
      reader_.emplace<RecordReader>(run_);
    }
  }

  static void FeedTo(std::monostate /*none*/, std::string_view /*bytes*/) {}
  template <class Reader>
  static void FeedTo(Reader& reader, std::string_view bytes) {
    reader.Feed(bytes);
  }
  static void FinishOf(std::monostate /*none*/) {}
  template <class Reader>
  static void FinishOf(Reader& reader) {
    reader.Finish();
  }

  Run& run_;
  KnownPoints& known_;
  InputFormat input_;
  bool known_list_;
  std::string head_;
  std::variant<std::monostate, RecordReader, GsiReader, KnownListReader> reader_;
};

// Reads every input of `inputs` in turn, each to its end or its failure.
void ReadInputs(Run& run, KnownPoints& known, Inputs& inputs, InputFormat input, bool known_lists,
                unsigned char* block) {
  for (std::size_t i = 0; i < inputs.Count(); ++i) {
    const std::string_view name = inputs.Name(i);
    run.StartInput(name);
    int error = 0;
    ByteSource* source = inputs.Open(i, error);
    if (source == nullptr) {
      run.InputFailed(name, IoResult::OfOsError(error));
      continue;
    }
    InputReader reader(run, known, input, known_lists);
    for (;;) {
      const long count = source->Read(block, kReadBlock);
      if (count <= 0) {
        // What was read of a file that fails counts: its last line ends there.
        reader.Finish();
        if (count < 0) run.InputFailed(name, IoResult::OfOsError(static_cast<int>(-count)));
        break;
      }
      reader.Feed(std::string_view(reinterpret_cast<const char*>(block), static_cast<std::size_t>(count)));
    }
  }
}

}  // namespace

int RunStations(const Options& options, Inputs& inputs, Inputs& known, const Outputs& outputs) {
  OutputStream points(outputs.points);
  OutputStream errors(outputs.errors);
  std::optional<OutputStream> report_file;
  if (outputs.report != nullptr) report_file.emplace(*outputs.report);
  OutputStream& report = report_file ? *report_file : errors;
  Run run(options, points, report, errors, outputs.report_name, report_file.has_value());
  const auto block = std::make_unique<unsigned char[]>(kReadBlock);
  try {
    if (options.format == Format::kCsv) points.Write(kCsvHeader);
    KnownPoints known_points;
    ReadInputs(run, known_points, known, options.input, true, block.get());
    ReadInputs(run, known_points, inputs, options.input, false, block.get());
    run.End();
    run.FlushAndCheck();
  } catch (const WriteFailed& failure) {
    run.Failed(failure);
    return kSomethingRefused;
  }
  errors.Flush();
  return run.RefusedAny() ? kSomethingRefused : kAllAccepted;
}

namespace {

// The files of the command line, standard input for "-" or when there is none.
class FileInputs final : public Inputs {
 public:
  // `standard_input`: standard input when there is no file.
  FileInputs(std::span<const std::string_view> files, ByteSource& in, bool standard_input)
      : files_(files), in_(in), standard_input_(standard_input) {}

  [[nodiscard]] std::size_t Count() const override { return files_.empty() && standard_input_ ? 1 : files_.size(); }
  [[nodiscard]] std::string_view Name(std::size_t index) const override { return files_.empty() ? "-" : files_[index]; }
  ByteSource* Open(std::size_t index, int& error) override {
    file_.reset();
    if (Name(index) == "-") return &in_;
    file_ = std::make_unique<NamedFileSource>(std::string(Name(index)).c_str());
    error = file_->Error();
    return error == 0 ? file_.get() : nullptr;
  }

 private:
  std::span<const std::string_view> files_;
  ByteSource& in_;
  bool standard_input_;
  std::unique_ptr<NamedFileSource> file_;
};

// Writes `text` to a standard stream at once; a failure on standard output is the run's failure.
int WriteAll(ByteSink& out, ByteSink& err, std::string_view text) {
  const int error = out.Write(text.data(), text.size());
  if (error == 0) return kAllAccepted;
  char buffer[32];
  const std::string message =
      "polar-station: standard output: " + std::string(IoResult::OfOsError(error).Message(buffer)) + "\n";
  static_cast<void>(err.Write(message.data(), message.size()));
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
      char buffer[32];
      const std::string message = "polar-station: " + std::string(line.report) + ": " +
                                  std::string(IoResult::OfOsError(report->Error()).Message(buffer)) + "\n";
      static_cast<void>(err.Write(message.data(), message.size()));
      return kSomethingRefused;
    }
  }
  FileInputs inputs(line.files, in, true);
  FileInputs known(line.known, in, false);
  return RunStations(line.options, inputs, known, Outputs{out, err, report.get(), line.report});
}

namespace {

class MemoryInputs final : public Inputs {
 public:
  explicit MemoryInputs(std::span<const NamedInput> inputs) : inputs_(inputs) {}

  [[nodiscard]] std::size_t Count() const override { return inputs_.size(); }
  [[nodiscard]] std::string_view Name(std::size_t index) const override { return inputs_[index].name; }
  ByteSource* Open(std::size_t index, int& /*error*/) override {
    source_.emplace(inputs_[index].bytes);
    return &*source_;
  }

 private:
  std::span<const NamedInput> inputs_;
  std::optional<BytesSource> source_;
};

}  // namespace

MemoryRun RunInMemory(const Options& options, std::span<const NamedInput> inputs, std::span<const NamedInput> known,
                      StationObserver* /*observer*/) {
  SetFloatEnvironment();
  MemoryRun run;
  AppendingSink points(run.points);
  AppendingSink report(run.report);
  AppendingSink errors(run.errors);
  MemoryInputs memory(inputs);
  MemoryInputs known_memory(known);
  run.status = RunStations(options, memory, known_memory, Outputs{points, errors, &report, "report"});
  return run;
}

}  // namespace polar::station
