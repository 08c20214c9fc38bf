// The points as the chosen format writes them: the text and CSV formats with a height and a code
// column where the run has heights or codes, the CAD programs' PNEZD point file, a DXF drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numtext/buffered_output.hpp"
#include "station/events.hpp"
#include "station/station.hpp"

namespace polar::station {

// The text and CSV formats' columns are set by the run's first station: its points are held until
// its end, or until this many are held, and the height and code columns are written when one of
// them has a height or a code. Memory stays bounded, and a run without heights and codes gives the
// very bytes it gave before those columns were known.
inline constexpr std::size_t kMaxPointsHeld = 1024;

class PointOutput {
 public:
  // Writes the format's opening, if it has one that goes first (DXF).
  PointOutput(Format format, BufferedOutput& out);

  // A point, written or held.
  void Take(const PointComputed& point);
  // The end of a station: the columns are set at the first that gave points.
  void StationEnded();
  // The end of the run: what is held goes out, then the format's closing.
  void Finish();

  // Once: whether a point has come with a height or a code since the columns were set without
  // them, so that the run says they are not written.
  [[nodiscard]] bool TakeDroppedNotice();
  // Whether every point was written whole, none without the height or code it came with.
  [[nodiscard]] bool Whole() const { return !dropped_; }

 private:
  enum class Columns : std::uint8_t { kUndecided, kPlain, kWithHeights };

  struct HeldPoint {
    std::string station;
    std::string id;
    double X = 0;
    double Y = 0;
    std::optional<double> H;
    std::string code;
    bool free_station = false;
  };

  void Decide();
  void Write(const PointComputed& point);

  Format format_;
  BufferedOutput& out_;
  Columns columns_ = Columns::kUndecided;
  std::vector<HeldPoint> held_;
  bool dropped_ = false;
  bool dropped_told_ = false;
};

}  // namespace polar::station
