#include "station/inputs.hpp"

#include <string>
#include <vector>

#include "rtl/errors.hpp"
#include "station/input_format.hpp"
#include "station/known_lists.hpp"
#include "station/stakeout_run.hpp"
#include "station/station_run.hpp"

namespace polar::station {

namespace {

constexpr std::size_t kReadBlock = std::size_t{64} << 10U;

// Reads every input of `inputs` in turn, each to its end or its failure.
void ReadInputs(StationRun& run, KnownPoints& known, const ComputedPoints& computed, Inputs& inputs,
                const Options& options, bool known_lists, unsigned char* block) {
  for (std::size_t i = 0; i < inputs.Count(); ++i) {
    const std::string_view name = inputs.Name(i);
    run.StartInput(name);
    OpenFailure failure;
    ByteSource* source = inputs.Open(i, failure);
    if (source == nullptr) {
      if (failure.directory) {
        run.InputIsDirectory(name);
      } else {
        run.InputFailed(name, IoResult::OfOsError(failure.error));
      }
      continue;
    }
    InputReader reader(run, known, options, name, known_lists, &computed);
    for (;;) {
      const long count = source->Read(block, kReadBlock);
      if (count <= 0) {
        // What was read of a file that fails counts: its last line ends there.
        reader.Finish();
        if (count < 0) {
          run.InputFailed(name, IoResult::OfOsError(static_cast<int>(-count)));
        } else if (!known_lists) {
          run.EndInput();  // a list of coordinates holds no station
        }
        break;
      }
      reader.Feed(std::string_view(reinterpret_cast<const char*>(block), static_cast<std::size_t>(count)));
    }
  }
}

}  // namespace

ByteSource* FileInputs::Open(std::size_t index, OpenFailure& failure) {
  file_.reset();
  if (Name(index) == "-") return &in_;
  file_ = std::make_unique<NamedFileSource>(std::string(Name(index)).c_str());
  failure = {file_->IsDirectory(), file_->Error()};
  return failure.error == 0 ? file_.get() : nullptr;
}

bool RunStations(const Options& options, Inputs& inputs, Inputs& known, Inputs& design, StationObserver& observer) {
  ComputedPoints computed;
  KnownPoints known_points;
  // The design points are set out at each station's end before the observer is told that end.
  StakeoutRun stakeout(observer);
  BothObservers setting_out(stakeout, observer);
  StationRun run(options, design.Count() == 0 ? observer : setting_out, known_points, computed);
  const auto block = std::make_unique<unsigned char[]>(kReadBlock);
  ReadInputs(run, known_points, computed, known, options, true, block.get());
  if (design.Count() != 0) {
    // A list of its own: a design point is no known point, and the known points are none of them.
    KnownPoints design_points;
    ReadInputs(run, design_points, computed, design, options, true, block.get());
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < design.Count(); ++i) names.push_back(design.Name(i));
    stakeout.TakeDesignPoints(design_points, names);
  }
  ReadInputs(run, known_points, computed, inputs, options, false, block.get());
  run.End();
  return !run.RefusedAny() && !stakeout.RefusedAny();
}

}  // namespace polar::station
