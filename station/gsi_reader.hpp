// The reader of Leica GSI-8 and GSI-16 field files: blocks into setups, each setup's repeated
// sights reduced to one, then handed out as the station format's records, so that a GSI run and a
// station file run take the one path from there on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "station/known_lists.hpp"
#include "station/lines.hpp"
#include "station/records.hpp"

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
// known coordinates are taken (a --known file), everything else passes unread.
class GsiReader {
 public:
  // `file`: the input's name, where its known points were given.
  GsiReader(RecordHandler& handler, KnownPoints& known, bool observations, std::string_view file)
      : handler_(handler), known_(known), observations_(observations), file_(file) {}

  void Feed(std::string_view bytes);
  // The end of the input: its last setup ends; a list's report goes to the handler.
  void Finish();

 private:
  // One id's sights in a setup, in the order read, brought to face I.
  struct Target {
    std::string id;
    std::size_t line = 0;  // of its first sight
    std::vector<double> directions;
    std::vector<double> distances;  // the measured ones only
  };

  void TakeLine(std::string_view line, std::size_t number, bool whole);
  void TakeBlock(std::string_view block, std::size_t line);
  // Each kind of block, by the words it holds: a sight (21), a station (84 and 85, or a code block
  // of a station), a known point's coordinates (11, 81 and 82).
  void TakeSight(GsiBlock& block, std::size_t line);
  void TakeStationBlock(GsiBlock& block, std::size_t line);
  void TakeCodeStation(GsiBlock& block, std::size_t line);
  void TakeCoordinates(GsiBlock& block, std::size_t line);
  void AddKnown(const std::string& id, double northing, double easting, std::size_t line);
  void StartSetup(const std::string& id, double X, double Y, std::size_t line);
  void TakeObservation(const std::string& id, double direction, bool measured, double distance, std::size_t line);
  void EndSetup();
  // A refused line: of a record of `kind` (a refused station or reference refuses its station
  // too), or of no record.
  void Refuse(std::size_t line, std::string_view reason, RecordKind kind, std::string_view id);
  void RefuseLine(std::size_t line, std::string_view reason);

  RecordHandler& handler_;
  KnownPoints& known_;
  bool observations_;
  std::string_view file_;
  std::size_t known_taken_ = 0;  // the known points its blocks gave
  LineSplitter lines_{LineEnds::kAny};
  bool in_setup_ = false;
  std::vector<Target> targets_;
  std::unordered_map<std::string, std::size_t> target_index_;
};

}  // namespace polar::station
