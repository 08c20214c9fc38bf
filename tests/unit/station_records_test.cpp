// The record reader: which lines it takes and with what values, which it refuses and why, fed
// whole or in pieces of any size, and in bounded memory whatever the length of a line.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "station/records.hpp"

namespace polar::station {
namespace {

using std::string_literals::operator""s;

// What the reader handed out, one line of text per record or refusal.
class Collector final : public RecordHandler {
 public:
  void OnRecord(const Record& record) override {
    static constexpr const char* kNames[] = {"station", "ref", "point"};
    std::string line = std::to_string(record.line) + ": " + kNames[static_cast<int>(record.kind)] + " '";
    line += record.id;
    line += "'";
    for (const double value : {record.x, record.y, record.direction, record.distance}) {
      line += " ";
      line += Show(value);
    }
    lines_.push_back(line);
  }
  void OnRefused(const RefusedLine& refused) override {
    lines_.push_back(std::to_string(refused.line) + ": " + std::string(refused.reason));
  }
  [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }

 private:
  static std::string Show(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
  }
  std::vector<std::string> lines_;
};

std::vector<std::string> Read(std::string_view input, std::size_t piece) {
  Collector collector;
  RecordReader reader(collector);
  for (std::size_t i = 0; i < input.size(); i += piece) reader.Feed(input.substr(i, piece));
  reader.Finish();
  return collector.Lines();
}

struct Case {
  std::string input;
  std::vector<std::string> lines;
};

// Every case is read whole, then in pieces of 1, 2, 3 and 7 bytes: the outcome never depends on
// where the pieces end.
void ExpectRead(const Case& c) {
  for (const std::size_t piece : {c.input.size() + 1, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    EXPECT_EQ(Read(c.input, piece), c.lines)
        << "input: " << ::testing::PrintToString(c.input) << ", pieces of " << piece;
  }
}

TEST(StationRecords, AcceptsTheThreeRecordsWithTheirValues) {
  const std::vector<Case> cases = {
      {"station S1 1000 2000.5\n", {"1: station 'S1' 1000 2000.5 0 0"}},
      {"ref A 1100 -1e2 399.9999\n", {"1: ref 'A' 1100 -100 399.99990000000003 0"}},
      {"point 101 50 100\n", {"1: point '101' 0 0 50 100"}},
      // Blanks are every byte up to 0x20: tabs, CR, a stray control byte, 0x1A; a lone CR too.
      {"\tpoint\x01p\r.7e1\x1a+2 \r\n", {"1: point 'p' 0 0 7 2"}},
      // The last line needs no LF; CR LF ends a line as LF does.
      {"point a 1 2\r\npoint b 3 4", {"1: point 'a' 0 0 1 2", "2: point 'b' 0 0 3 4"}},
      // Blank lines, comment lines and comments count as lines and give nothing.
      {"\n   \n# station x 1 2\npoint q 1 2 # the rest\n", {"4: point 'q' 0 0 1 2"}},
      // A # inside a field ends it and starts the comment.
      {"point q 1 2#3\nstation s# 1 2\n", {"1: point 'q' 0 0 1 2", "2: station: missing field X"}},
      // An id is any run of non-blank bytes, up to 64 of them; numbers are in the token syntax.
      {"point "s + std::string(64, 'x') + " .5 -0\n", {"1: point '"s + std::string(64, 'x') + "' 0 0 0.5 -0"}},
      {"point \xc3\xb3\x7f \"1\" 2\n", {"1: direction: not a number (unexpected byte at 1)"}},
      // Below half the smallest subnormal a value is a zero; the smallest subnormal itself is kept.
      {"point z 2e-324 5e-324\n", {"1: point 'z' 0 0 0 4.9406564584124654e-324"}},
  };
  for (const Case& c : cases) ExpectRead(c);
}

TEST(StationRecords, RefusesALineAtItsFirstFaultWithTheReasonAndThePlace) {
  const std::string long_word(70, 'k');
  const std::vector<Case> cases = {
      {"foo 1 2\n", {"1: unknown record 'foo'"}},
      {"Station s 1 2\n", {"1: unknown record 'Station'"}},
      {long_word + "\n", {"1: unknown record '"s + long_word.substr(0, 64) + "'"}},
      {"station\n", {"1: station: missing field id"}},
      {"station s\n", {"1: station: missing field X"}},
      {"station s 1\n", {"1: station: missing field Y"}},
      {"ref a 1 2\n", {"1: ref: missing field direction"}},
      {"point p 1 # 2\n", {"1: point: missing field distance"}},
      {"point p 1 2 abc\n", {"1: point: extra field 'abc'"}},
      {"station s 1 2 3 4\n", {"1: station: extra field '3'"}},
      {"point p 1 2 "s + long_word + "\n", {"1: point: extra field '"s + long_word.substr(0, 64) + "'"}},
      {"point "s + std::string(65, 'i') + " 1 2\n", {"1: id longer than 64 bytes"}},
      {"station s 12x4 2\n", {"1: X: not a number (unexpected byte at 3)"}},
      {"station s 1 -\n", {"1: Y: not a number (no digit after the sign)"}},
      {"ref r 1 2 3e+\n", {"1: direction: not a number (no digit in the exponent)"}},
      {"point p 1 1..2\n", {"1: distance: not a number (unexpected byte at 3)"}},
      {"point p 1e309 2\n", {"1: direction: beyond the range of a double"}},
      {"point p 1 -2e400\n", {"1: distance: beyond the range of a double"}},
      // The first fault decides, and the rest of its line is not read.
      {"point p x y z w\n", {"1: direction: not a number (unexpected byte at 1)"}},
      {"bar "s + std::string(100, 'i') + " 1\npoint p 1 2\n", {"1: unknown record 'bar'", "2: point 'p' 0 0 1 2"}},
      // A refused line is one line: the next one is read as usual, and lines go on counting.
      {"point p\n\npoint q 1 2\r\npoint r 1e99999\n",
       {"1: point: missing field direction", "3: point 'q' 0 0 1 2", "4: direction: beyond the range of a double"}},
  };
  for (const Case& c : cases) ExpectRead(c);
}

// A number written with a decimal comma is refused as any other, and its message says how a
// decimal is written; a comma that leaves no number, or ends the field, gets no hint.
TEST(StationRecords, ANumberWithADecimalCommaIsToldThePoint) {
  const std::vector<Case> cases = {
      {"station s 100,5 2\n", {"1: X: not a number (unexpected byte at 4); the decimal point is '.'"}},
      {"ref r 1 2 -0,25e2\n", {"1: direction: not a number (unexpected byte at 3); the decimal point is '.'"}},
      {"point p 1 ,5\n", {"1: distance: not a number (unexpected byte at 1); the decimal point is '.'"}},
      {"station s 1 2,5#c\n", {"1: Y: not a number (unexpected byte at 2); the decimal point is '.'"}},
      // The first fault is before the comma, or a second comma or point follows it.
      {"station s 1x,5 2\n", {"1: X: not a number (unexpected byte at 2)"}},
      {"station s 1,000,5 2\n", {"1: X: not a number (unexpected byte at 2)"}},
      {"station s 1.5,5 2\n", {"1: X: not a number (unexpected byte at 4)"}},
      {"station s 1,5x 2\n", {"1: X: not a number (unexpected byte at 2)"}},
      // A comma after the number, as between the fields of a CSV line, is no decimal comma.
      {"station s 100, 200\n", {"1: X: not a number (unexpected byte at 4)"}},
      {"station s 100,# 200\n", {"1: X: not a number (unexpected byte at 4)"}},
  };
  for (const Case& c : cases) ExpectRead(c);
}

// A line of any length is read in pieces and held in bounded memory: a number of 16 MB digits, an
// id of 16 MB, a comment of 16 MB, each fed in 64 KiB blocks as the run reads them.
TEST(StationRecords, LongFieldsAreReadInPiecesNotHeld) {
  constexpr std::size_t kLong = std::size_t{16} << 20U;
  const std::string zeros(kLong, '0');
  const std::string letters(kLong, 'i');
  const std::vector<Case> cases = {
      {"point p 0."s + zeros + "1 " + zeros + "2\n", {"1: point 'p' 0 0 0 2"}},
      {"point p 1"s + zeros + " 2\n", {"1: direction: beyond the range of a double"}},
      {"point "s + letters + " 1 2\npoint q 1 2\n", {"1: id longer than 64 bytes", "2: point 'q' 0 0 1 2"}},
      {"point q 1 2 #"s + letters + "\npoint r 3 4", {"1: point 'q' 0 0 1 2", "2: point 'r' 0 0 3 4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.input, std::size_t{64} << 10U), c.lines);
}

}  // namespace
}  // namespace polar::station
