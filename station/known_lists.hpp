// The lists of known coordinates that --known names: `id X Y` lines in the station format's
// syntax, or a CSV `id,X,Y` after its header. (A list of GSI coordinate blocks is read by the GSI
// reader.)
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "station/lines.hpp"
#include "station/records.hpp"

namespace polar::station {

// Known coordinates by id: from the --known lists and the coordinate blocks of the field files, a
// later one replacing an earlier one.
struct KnownPoint {
  double X = 0;
  double Y = 0;
};
using KnownPoints = std::unordered_map<std::string, KnownPoint>;

// The points computed in the run's GSI setups, by id, the first computation of an id holding: a
// later setup's station or reference in no list takes its coordinates from here.
struct ComputedPoint {
  double X = 0;
  double Y = 0;
  std::string station;  // the one it was computed from
};
using ComputedPoints = std::unordered_map<std::string, ComputedPoint>;

// Reads one list: `id X Y` a line (blanks, # comments, numbers as in the station format), or a CSV
// `id,X,Y` after its header (its first line that is not blank), as `csv` says. Blank lines are no
// point in either. A refused line goes to the handler's OnRefused.
class KnownListReader {
 public:
  KnownListReader(RecordHandler& handler, KnownPoints& known, bool csv) : handler_(handler), known_(known), csv_(csv) {}

  void Feed(std::string_view bytes);
  void Finish();

 private:
  void TakeLine(std::string_view line, std::size_t number, bool whole);
  // The three fields of a CSV line, its id unquoted into `quoted` where it is in quotes; or why not.
  static bool SplitCsv(std::string_view line, std::string_view (&fields)[3], std::size_t& count, std::string& quoted,
                       std::string& reason);
  // The fields of an `id X Y` line; or why not.
  static bool SplitBlanks(std::string_view line, std::string_view (&fields)[3], std::size_t& count,
                          std::string& reason);

  RecordHandler& handler_;
  KnownPoints& known_;
  bool csv_;
  bool header_read_ = false;
  LineSplitter lines_{LineEnds::kAny};
};

}  // namespace polar::station
