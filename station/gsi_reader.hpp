// The reader of Leica GSI-8 and GSI-16 field files: blocks into setups, each setup's repeated
// sights reduced to one, then handed out as the station format's records, so that a GSI run and a
// station file run take the one path from there on.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "station/known_lists.hpp"
#include "station/lines.hpp"
#include "station/records.hpp"
#include "station/station.hpp"

namespace polar::station {

class GsiBlock;  // one block's words, as taken (gsi_block.hpp)

// Whether a line (the first of an input that is not blank) is a GSI block: its first word has the
// shape of a GSI word, after the * of GSI-16.
bool LooksLikeGsi(std::string_view line);

// Reads one GSI input fed in pieces of any size. A station starts at a block with words 84 and 85
// (Easting and Northing; its id in 11 or 16) or at a code block whose word 41 is 2 or 21 (its id in
// 42, its coordinates known). Every block with word 21 after it is an observation of its setup;
// blocks with 11, 81 and 82 and no 21 give known coordinates (so does a station's block). At the
// setup's end (the next station, or the input's end) its observations are reduced, an id to one
// record: a reference where the id is known, a point otherwise. `observations` false: only the
// known coordinates are taken (a --known file), everything else passes unread. `options`, for the
// observations of a field file: the station of those before any station block (--station), and
// the distance within which two sights of an id are one point; `computed` the run's points so far.
class GsiReader {
 public:
  // `file`: the input's name, where its known points were given.
  GsiReader(RecordHandler& handler, KnownPoints& known, bool observations, std::string_view file,
            const Options* options = nullptr, const ComputedPoints* computed = nullptr)
      : handler_(handler),
        known_(known),
        observations_(observations),
        options_(options != nullptr ? *options : Defaults()),
        computed_(computed),
        file_(file) {}

  void Feed(std::string_view bytes);
  // The end of the input: its last setup ends; a list's report goes to the handler.
  void Finish();

 private:
  // Where an id's coordinates come from: a list or a coordinate block, or a point the run computed.
  struct Coordinates {
    double X = 0;
    double Y = 0;
    const ComputedPoint* computed = nullptr;
    std::optional<double> height;  // a known point's
  };
  // One sight, brought to face I; its distance 0 where none was measured. Its zenith angle, its
  // slope distance where it has both (22 and 31), the target height in force at it, its code.
  struct Sight {
    double direction = 0;
    double distance = 0;
    bool measured = false;
    std::size_t line = 0;
    std::size_t point = 0;  // which of its target's points it gives, once the setup has ended
    std::optional<double> zenith;
    std::optional<double> slope;
    std::optional<double> target_height;
    std::string code;
  };
  // One id's sights in a setup, in the order read; at the setup's end, how many points they give,
  // and whether it is a reference, with its coordinates.
  struct Target {
    std::string id;
    std::vector<Sight> sights;
    std::size_t points = 1;
    bool reference = false;
    Coordinates at{};
  };
  // A point of a target, by the line of its first sight.
  struct PointOrder {
    std::size_t line = 0;
    const Target* target = nullptr;
    std::size_t point = 0;
  };
  // A refused line of a setup, held until the setup ends so that its messages go out in line order.
  struct Refusal {
    std::size_t line = 0;
    Reason reason;
    bool kind_known = false;
    RecordKind kind = RecordKind::kPoint;
    std::string id;
  };

  void TakeLine(std::string_view line, std::size_t number, bool whole);
  void TakeBlock(std::string_view block, std::size_t line);
  // Each kind of block, by the words it holds: a sight (21), a station (84 and 85, or a code block
  // of a station), a known point's coordinates (11, 81 and 82).
  void TakeSight(GsiBlock& block, std::size_t line);
  void TakeStationBlock(GsiBlock& block, std::size_t line);
  void TakeCodeStation(GsiBlock& block, std::size_t line);
  void TakeCoordinates(GsiBlock& block, std::size_t line);
  // A block of heights (87 or 88, no 21) and a code block (41 other than a station's).
  void TakeHeights(GsiBlock& block, std::size_t line);
  void TakeCodeBlock(GsiBlock& block, std::size_t line);
  // A block's word 87, where it has one, is the target height from it on: a faulty one leaves none,
  // and refuses the sights that would take it.
  void TakeTargetHeight(GsiBlock& block, std::size_t line);
  // The setup of a station block or a code station begins: the last one ends, and what its blocks
  // left in force (heights, a code) goes with it.
  void BeginSetup(const std::string& station);
  void StartGivenStation(std::size_t line);
  void StartSetup(const std::string& id, const Coordinates& at, std::size_t line, bool instrument_oriented);
  void StartFreeSetup(const std::string& id, std::size_t line);
  [[nodiscard]] bool Find(const std::string& id, Coordinates& at) const;
  void AddKnown(const std::string& id, double northing, double easting, std::optional<double> height, std::size_t line);
  void TakeObservation(std::string_view id, Sight&& sight);
  // The distance at which a target's sights without one are compared; how far apart two sights'
  // points lie at it.
  [[nodiscard]] double Reach(const Target& target, const Coordinates* at) const;
  static double Apart(const Sight& a, const Sight& b, double reach);
  // A target's sights split into points: each sight joins the first point whose first sight lies
  // within the tolerance of it, or begins a point of its own.
  void SplitIntoPoints(Target& target, double reach) const;
  static const Sight& FirstOf(const Target& target, std::size_t point);
  // The first sight of a point with a code; null where none has one.
  static const Sight* FirstCoded(const Target& target, std::size_t point);
  // The first sight of a point whose target height is not that of the point's first sight; the
  // first whose code is not the first code given. Null where they agree.
  static const Sight* OtherTargetHeight(const Target& target, std::size_t point);
  static const Sight* OtherCode(const Target& target, std::size_t point);
  // The messages of a point's sights that do not agree in their target heights or codes.
  void CheckAgreement(const Target& target, std::size_t point, std::string_view what);
  void EndSetup();
  void HandOut(const Target& target, std::size_t point, RecordKind kind);
  void HandOutOne(const Target& target, RecordKind kind);
  // A reference's own: its coordinates, its height, whether a distance was measured to it.
  static void PlaceReference(const Target& target, bool measured, Record& record);
  // A refused line: of a record of `kind` (a refused station or reference refuses its station
  // too), or of no record.
  void Refuse(std::size_t line, const Reason& reason, RecordKind kind, std::string_view id);
  void RefuseLine(std::size_t line, const Reason& reason);
  // Within a setup a refusal is held to its end; outside one it goes to the handler at once.
  void Hold(Refusal refusal);
  void Emit(const Refusal& refusal);

  RecordHandler& handler_;
  KnownPoints& known_;
  bool observations_;
  static const Options& Defaults() {
    static const Options defaults;
    return defaults;
  }

  const Options& options_;
  const ComputedPoints* computed_;
  std::string_view file_;
  std::size_t known_taken_ = 0;  // the known points its blocks gave
  LineSplitter lines_{LineEnds::kAny};
  bool in_setup_ = false;
  bool station_block_seen_ = false;  // in this input: --station names no station after one
  bool setup_placed_ = false;        // the setup's station has coordinates
  double setup_X_ = 0;
  double setup_Y_ = 0;
  // The setup's station record, handed out at its end so that it holds the instrument height of
  // the blocks after the station's; its id and the station it was computed from.
  bool station_pending_ = false;
  Record station_record_;
  std::string station_id_;
  std::string station_from_;
  // What the setup's blocks left in force: whether a sight was taken, the instrument height, the
  // target height (or the line of the faulty 87 that left none), the code for its next sight.
  bool sighted_ = false;
  std::optional<double> instrument_height_;
  std::optional<double> target_height_;
  std::size_t target_height_refused_ = 0;
  std::string next_code_;
  std::vector<Refusal> held_;
  // The setup's targets, the first `target_count_` of `targets_`: those after them are kept from
  // the setups before, so that their ids and sights reuse their memory.
  std::vector<Target> targets_;
  std::size_t target_count_ = 0;
  // Reused from setup to setup: the order of a setup's points, the sights of one.
  std::vector<PointOrder> points_;
  std::vector<double> directions_;
  std::vector<double> distances_;
  std::vector<double> zeniths_;
  std::vector<double> slopes_;
  // The setup's targets by id: open addressing over a power of two of slots, at least twice the
  // targets, each the place of one of `targets_` in the setup whose number it holds, so that a
  // setup's end leaves the table as it is, for the next to ignore.
  struct TargetSlot {
    std::size_t setup = 0;
    std::size_t target = 0;
  };
  std::vector<TargetSlot> target_slots_;
  std::size_t setup_number_ = 1;
  [[nodiscard]] std::span<Target> Targets() { return {targets_.data(), target_count_}; }
  // The slot of `id`: its target's, or the empty one where it would go.
  [[nodiscard]] TargetSlot& SlotOf(std::string_view id);
};

}  // namespace polar::station
