// The lists of known coordinates that --known names, read by their header's names or, without a
// header, by position; their fields split by commas, semicolons, tabs or blanks. (A list of GSI
// coordinate blocks is read by the GSI reader.) And the one way a known point is added, from a list
// or a GSI block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "station/lines.hpp"
#include "station/records.hpp"
#include "station/station.hpp"

namespace polar::station {

// Known coordinates by id, with where each was given: from the --known lists and the coordinate
// blocks of the field files.
struct KnownPoint {
  double X = 0;
  double Y = 0;
  std::optional<double> height;
  std::string code;       // empty: none
  std::string_view file;  // the name of its list or field file, valid for the whole run
  std::size_t line = 0;   // from 1, within it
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

// Adds `point` as `id`. An id given again holds its later coordinates; where they (or its height)
// differ from the earlier ones, the message that refuses the later line, naming the earlier, is
// returned (none otherwise), so that a run never takes either silently. A later point without a
// height or a code keeps the earlier one's.
[[nodiscard]] std::optional<Reason> AddKnownPoint(KnownPoints& known, std::string_view id, const KnownPoint& point);

// What a column of a list gives: the id, X (the northing), Y (the easting), the height, a code.
enum class ListAxis : std::uint8_t { kId, kX, kY, kHeight, kCode };
inline constexpr std::size_t kListAxes = 5;

// The axis as messages and the report name it: id, X, Y, H, code.
std::string_view AxisName(ListAxis axis);

// A column a list's points are taken from: its axis, and its name in the header (empty for a list
// read by position).
struct ListColumn {
  ListAxis axis = ListAxis::kId;
  std::string_view name;
};

enum class ListLayout : std::uint8_t {
  kByHeader,    // its columns named by its first line
  kByPosition,  // id, X, Y, height, code, without a header
  kGsi,         // GSI coordinate and station blocks
};

// A list read to its end: how many points it gave and from which columns. Views and spans are
// valid during the call that hands it out.
struct KnownListRead {
  std::string_view file;
  std::size_t points = 0;
  ListLayout layout = ListLayout::kByPosition;
  std::span<const ListColumn> columns;   // by header, in the order of the axes; by position, in theirs
  std::span<const std::string> ignored;  // by header: the names of the columns not taken, in order
};

// Reads one list of `file` fed in pieces of any size. Its first line that is not blank (nor a
// comment) tells the delimiter (a tab, else a semicolon, else a comma, else blanks) and whether it
// is a header (it is not where its second and third fields are numbers). Blank lines are no point;
// a refused line goes to the handler's OnRefused, and the list's report to its OnKnownListRead at
// the end.
class KnownListReader {
 public:
  KnownListReader(RecordHandler& handler, KnownPoints& known, std::string_view file, KnownAxes axes);

  void Feed(std::string_view bytes);
  void Finish();

 private:
  enum class Delimiter : std::uint8_t { kBlanks, kComma, kSemicolon, kTab };
  static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

  void TakeLine(std::string_view line, std::size_t number, bool whole);
  void TakeFirstLine(std::string_view line, std::size_t number);
  // The header's columns by their names: none when they give a list, or why the list is not read.
  std::optional<Reason> TakeHeader();
  void TakePoint(std::string_view line, std::size_t number);
  // The fields of a line, at most `width` of them, into fields_; or why not.
  bool Split(std::string_view line, std::size_t width, Reason& reason);
  bool SplitDelimited(std::string_view line, std::size_t width, Reason& reason);
  bool SplitBlanks(std::string_view line, std::size_t width, Reason& reason);
  // Whether the line split is a point's: its second and third fields numbers.
  [[nodiscard]] bool SplitIsPoint() const;
  // A column as messages name it: the header's name, or its axis by position ("field"); or its
  // number, from 1, where it has neither ("column").
  [[nodiscard]] CauseArg ColumnArg(std::size_t column) const;
  // A number of the station format; in a semicolon or tab list its decimal comma a point.
  [[nodiscard]] std::string NumberText(std::size_t column) const;
  bool ReadNumber(std::size_t column, double& value, Reason& reason) const;
  void Refuse(std::size_t line, const Reason& reason);

  RecordHandler& handler_;
  KnownPoints& known_;
  std::string_view file_;
  KnownAxes axes_;
  LineSplitter lines_{LineEnds::kAny};
  bool first_read_ = false;  // its first line that is not blank
  bool refused_ = false;     // by its header: nothing more of it is read
  Delimiter delimiter_ = Delimiter::kBlanks;
  ListLayout layout_ = ListLayout::kByPosition;
  std::size_t columns_[kListAxes] = {};  // of each axis, kNoColumn for none
  std::vector<std::string> names_;       // the header's, by column
  std::vector<std::string> fields_;      // of the line being read
  std::size_t points_ = 0;
  std::size_t widest_ = 3;  // by position: the most fields of a point's line, for the report
};

}  // namespace polar::station
