// What the fuzz targets of polar-station share: the recipe a fuzzer's bytes make, and the checks of
// the shape of any run's output.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "numtext/blanks.hpp"
#include "station/station.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace polar::testing {

// The fuzzer's bytes, one at a time; 0 once they are used up.
class Recipe {
 public:
  explicit Recipe(std::string_view bytes) : bytes_(bytes) {}
  unsigned Next() { return next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_++]) : 0U; }
  unsigned Below(unsigned n) { return Next() % n; }
  [[nodiscard]] bool Done() const { return next_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

// Every message a line of its own, named by the program.
inline bool WellFormedMessages(std::string_view errors) {
  while (!errors.empty()) {
    const std::size_t end = errors.find('\n');
    if (end == std::string_view::npos || !errors.starts_with("polar-station: ")) return false;
    errors.remove_prefix(end + 1);
  }
  return true;
}

// Every line of the text format, each ended by LF, of `fewest` to `most` fields.
inline bool WellFormedTextLines(std::string_view lines, int fewest, int most) {
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    if (end == std::string_view::npos) return false;
    std::string_view line = lines.substr(0, end);
    int fields = 0;
    while (!line.empty()) {
      line.remove_prefix(polar::CountBlanks(line));
      if (line.empty()) break;
      line.remove_prefix(polar::CountTokenBytes(line));
      ++fields;
    }
    if (fields < fewest || fields > most) return false;
    lines.remove_prefix(end + 1);
  }
  return true;
}

// Every point line of the text format: an id and two numbers, then a height and a code where the
// run has them (a code without a height after the height's blank column).
inline bool WellFormedTextPoints(std::string_view points) {
  return WellFormedTextLines(points, 3, 5);
}

// Every line of the design points set out in the text format: the station, the id and three
// numbers, then the height and dH where the point and its station have heights.
inline bool WellFormedTextSettingOut(std::string_view lines) {
  return WellFormedTextLines(lines, 5, 7);
}

// The points' plane part alone: each text line to its id, X and Y, each CSV line to its first four
// fields, quoted ones whole, the header's too; for an oracle that
// computes X and Y, while the heights and codes are compared where a second reading gives them.
inline std::string PlanePoints(std::string_view points, station::Format format) {
  std::string plane;
  while (!points.empty()) {
    const std::size_t end = std::min(points.find('\n'), points.size());
    std::string_view line = points.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t cut = 0;
    if (format == station::Format::kCsv) {
      // Four fields, each up to its comma; a quoted one up to its closing quote first.
      for (int field = 0; field < 4 && cut < line.size(); ++field) {
        if (field > 0) ++cut;  // the comma before it
        if (cut < line.size() && line[cut] == '"') {
          for (++cut; cut < line.size(); ++cut) {
            if (line[cut] != '"') continue;
            if (cut + 1 < line.size() && line[cut + 1] == '"') {
              ++cut;
            } else {
              break;
            }
          }
          cut = std::min(cut + 1, line.size());
        }
        cut = std::min(line.find(',', cut), line.size());
      }
    } else {
      for (int field = 0; field < 3; ++field) {
        cut += polar::CountBlanks(line.substr(cut));
        cut += polar::CountTokenBytes(line.substr(cut));
      }
    }
    plane.append(line.substr(0, cut)).append(format == station::Format::kCsv ? "\r\n" : "\n");
    points.remove_prefix(std::min(end + 1, points.size()));
  }
  return plane;
}

// A target's input of two bytes or more: the first chooses the options (bit 0 the CSV format, bit
// 1 the weighted mean, the others as the target says), the second a limit in half cc; the rest is
// what the target reads.
struct FuzzInput {
  unsigned head = 0;
  unsigned second = 0;  // the limit's byte itself, for a target that also reads it otherwise
  double limit_cc = 0;
  std::string_view rest;
  station::Options options;
};

inline FuzzInput ReadFuzzInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FuzzInput input;
  input.head = static_cast<unsigned char>(bytes[0]);
  input.second = static_cast<unsigned char>(bytes[1]);
  input.limit_cc = input.second * 0.5;
  input.rest = bytes.substr(2);
  input.options.format = (input.head & 1U) != 0 ? station::Format::kCsv : station::Format::kText;
  input.options.weighted = (input.head & 2U) != 0;
  return input;
}

// What any run must be: status 0 or 1, its messages well formed and only with status 1, its output
// in proportion to its `input_size` bytes (a refused station's one message, a report line for each
// reference, a point line for each point record, a few design points' lines for each station), its
// points, or with `stakeout` its design points set out, well-formed lines or CSV.
inline void CheckRunShape(const station::MemoryRun& run, station::Format format, std::size_t input_size,
                          bool stakeout = false) {
  Check(run.status == 0 || run.status == 1, "an exit status other than 0 and 1");
  Check(WellFormedMessages(run.errors), "a message not on a line of its own, or not named by the program");
  Check(run.status == 1 || run.errors.empty(), "messages with status 0");
  Check(run.points.size() + run.report.size() + run.errors.size() <= 200 * (input_size + 1),
        "output out of proportion to the input");
  if (stakeout && format == station::Format::kText) {
    Check(WellFormedTextSettingOut(run.points), "a line set out that is not a station, an id and three numbers");
  } else if (stakeout) {
    Check(run.points.starts_with("station,id,azimuth,direction,distance\r\n") ||
              run.points.starts_with("station,id,azimuth,direction,distance,height,dH\r\n"),
          "the CSV set out without its header");
  } else if (format == station::Format::kText) {
    Check(WellFormedTextPoints(run.points), "a point line that is not an id and two numbers");
  } else {
    Check(run.points.starts_with("station,id,X,Y\r\n") || run.points.starts_with("station,id,X,Y,H,code\r\n"),
          "CSV output without its header");
  }
}

}  // namespace polar::testing
