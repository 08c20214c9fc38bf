// A station's life, from its record to its end, over the records the readers hand out: its
// references taken, its orientation at its first point or its end, each point computed or skipped;
// every step told to the observer. No text and no stream here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/errors.hpp"
#include "station/events.hpp"
#include "station/known_lists.hpp"
#include "station/records.hpp"
#include "station/station.hpp"
#include "survey/station.hpp"

namespace polar::station {

class StationRun final : public RecordHandler {
 public:
  // A station given by its id alone is one of `known`, the lists' points, or of `computed`, the
  // points of GSI setups so far, to which those of the setups go, for the setups after them.
  StationRun(const Options& options, StationObserver& observer, const KnownPoints& known, ComputedPoints& computed)
      : options_(options), observer_(observer), known_(known), computed_(computed) {}

  // The input whose records come next, by the name its messages show. The station being read goes
  // on into it.
  void StartInput(std::string_view name) {
    file_ = name;
    input_has_station_ = false;
  }
  // The end of an input of stations read to its end: refused if it gave none.
  void EndInput();
  void OnRecord(const Record& record) override;
  void OnRefused(const RefusedLine& refused) override;
  void OnKnownListRead(const KnownListRead& list) override { observer_.OnKnownListRead(list); }
  // An input that cannot be opened or read, or is a directory.
  void InputFailed(std::string_view name, IoResult result);
  void InputIsDirectory(std::string_view name);
  // The end of the last input: the last station ends.
  void End();

  // Whether anything was refused: a line, a station or an input.
  [[nodiscard]] bool RefusedAny() const { return refused_any_; }

 private:
  // Where a station stands. It takes references until its first point or its end orients it;
  // a reference refused before then dooms it. Its own record refused, it takes nothing at all.
  enum class State : std::uint8_t {
    kNone,              // no station yet, or the last one ended
    kTakingReferences,  // references come
    kReferenceRefused,  // references still come, but the station will be refused
    kOriented,          // its points are computed
    kNotOriented,       // its points are skipped, for `cause_`
    kRecordRefused,     // its record was refused: what follows it is skipped with it, unsaid
  };

  // The station being read.
  struct Station {
    std::string id;
    bool unnamed = false;  // its record refused before its id was read: `id` is "at line N"
    std::string_view file;
    std::size_t line = 0;
    double Xs = 0;
    double Ys = 0;
    std::string_view computed_from;  // of ComputedPoints, whose entries stay to the run's end
    bool instrument_oriented = false;
    std::vector<ReferenceSight> sights;
    std::vector<std::string> ref_ids;
    std::vector<std::string_view> ref_computed_from;
    std::vector<TakenReference> refs;  // over sights and ref_ids, once they are complete
    double mean = 0;
    StationCause cause = StationCause::kRecordRefused;
    const TakenReference* over_limit = nullptr;  // for kResidualOverLimit, of refs
    std::size_t skipped = 0;
    std::vector<RepeatedSight> repeated;  // its ids sighted more than once (GSI), for the report
    // Its height: the record's, or once oriented the mean of its references' (`ref_heights`,
    // beside `sights`); none when neither gives one, or the residual limit refused them.
    std::optional<double> given_height;
    double instrument_height = 0;  // 0 when the record gives none
    std::vector<std::optional<ReferenceHeight>> ref_heights;
    std::optional<double> height;
    const TakenReference* height_over_limit = nullptr;  // for the heights refused, of refs
    std::size_t without_height = 0;                     // its points that lost their height so
    // A free station: its sights, beside `sights`, and its adjustment once oriented.
    bool free = false;
    std::vector<FreeSight> free_sights;
    FreeStation fix;
  };

  [[nodiscard]] bool TakesReferences() const {
    return state_ == State::kTakingReferences || state_ == State::kReferenceRefused;
  }
  void NoteStation();
  void RefuseLine(std::size_t line, const Reason& reason);
  void RefuseReference();
  void RefuseStationRecord(std::size_t line, std::string_view id, const Reason& reason);
  void StartStation(const Record& record);
  bool TakeRepeated(const Record& record);
  void TakeReference(const Record& record);
  void TakePoint(const Record& record);
  void Orient();
  [[nodiscard]] bool FixFree();
  void Limit();
  void FindHeight();
  [[nodiscard]] bool GiveHeight(const Record& record, PointComputed& point);
  void EndStation();

  const Options& options_;
  StationObserver& observer_;
  const KnownPoints& known_;
  ComputedPoints& computed_;
  std::string_view file_;
  State state_ = State::kNone;
  Station station_;
  bool refused_any_ = false;
  bool input_has_station_ = false;  // a line of the input belonged to a station
};

}  // namespace polar::station
