// The record reader: which lines it takes and with what values, which it refuses and why, fed
// whole or in pieces of any size, and in bounded memory whatever the length of a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rtl/fpenv.hpp"
#include "station/records.hpp"
#include "station/station.hpp"
#include "survey/station.hpp"
#include "tests/support/exact_decimal.hpp"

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
    // What a key gave, where one did: the station's height as H, a reference's as h.
    const std::pair<const char*, const std::optional<double>&> keyed[] = {
        {"H", record.station_height}, {"i", record.instrument_height}, {"h", record.height}, {"z", record.zenith},
        {"s", record.slope},          {"t", record.target_height}};
    for (const auto& [name, value] : keyed) {
      if (value) line += " "s + name + "=" + Show(*value);
    }
    if (!record.code.empty()) line += " code=" + std::string(record.code);
    // A station by its id alone; a reference's distance measured.
    if (!record.has_coordinates) line += " by-id";
    if (record.has_distance) line += " measured";
    lines_.push_back(line);
  }
  void OnRefused(const RefusedLine& refused) override {
    lines_.push_back(std::to_string(refused.line) + ": " + ReasonText(refused.reason));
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

std::vector<std::string> Read(std::string_view input, std::size_t piece, AngleUnit angles = AngleUnit::kGrads) {
  Collector collector;
  RecordReader reader(collector, angles);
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
void ExpectRead(const Case& c, AngleUnit angles = AngleUnit::kGrads) {
  for (const std::size_t piece : {c.input.size() + 1, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    EXPECT_EQ(Read(c.input, piece, angles), c.lines)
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
      {"point q 1 2#3\nstation s# 1 2\n", {"1: point 'q' 0 0 1 2", "2: station 's' 0 0 0 0 by-id"}},
      // An id is any run of non-blank bytes, up to 64 of them; numbers are in the token syntax.
      {"point "s + std::string(64, 'x') + " .5 -0\n", {"1: point '"s + std::string(64, 'x') + "' 0 0 0.5 -0"}},
      {"point \xc3\xb3\x7f \"1\" 2\n", {"1: direction: not a number (unexpected byte at 1)"}},
      // Below half the smallest subnormal a value is a zero; the smallest subnormal itself is kept.
      {"point z 2e-324 5e-324\n", {"1: point 'z' 0 0 0 4.9406564584124654e-324"}},
  };
  for (const Case& c : cases) ExpectRead(c);
}

// A point line whole in its block is read at once where it is plain: what it gives must be what the
// bytes one at a time give, on each side of every edge of that path, and in a block of lines where
// plain and other lines alternate. A fault flag pending before the line is found as Store finds it.
TEST(StationRecords, APlainPointLineGivesWhatItsBytesOneByOneGive) {
  SetFloatEnvironment();
  const std::vector<std::string> lines = {
      "point 101 50 100\n", "point 101 50 100", "point\t101\r\x01 -0 +0.\r\n", "point 1 .5 5.\n", "point 1 . 5\n",
      "point 1 - 5\n", "point 1 1e2 5\n", "point 1 5 1,5\n", "point 1 5 6 7\n", "point 1 5\n", "point 1\n", "point\n",
      "points 1 2 3\n", " point 1 2 3\n", "point 1#2 3 4\n", "point 1 2 3#c\n", "point 1 2 s=3 z=100\n",
      "point 1 2 3 z=100\n", "point 1 2 x\n", "point " + std::string(64, 'i') + " 1 2\n",
      "point " + std::string(65, 'i') + " 1 2\n",
      // 19 digits, 20, and a word beyond 2^53; 22 decimals and a value far below a unit.
      "point 1 1234567890.123456789 0.000000000000000000001\n", "point 1 12345678901.123456789 2\n",
      "point 1 9007199254740993 2\n",
      // Digits of 2^53, and of 2^53 + 1, which the double nearest it and a division would round twice.
      "point 1 90071992547409.92 2\n", "point 1 90071992547409.93 2\n", "point 1 0.0000000000000000000012 2\n",
      "point 1 -00000000000000000001 2\n"};
  std::string all;
  for (const std::string& line : lines) {
    EXPECT_EQ(Read(line, line.size()), Read(line, 1)) << ::testing::PrintToString(line);
    all += line.back() == '\n' ? line : line + "\n";
    all += "station S 1 2\n";
  }
  EXPECT_EQ(Read(all, all.size()), Read(all, 1));
#if defined(FE_OVERFLOW)  // the WebAssembly build has no flags
  const auto with_flag = [](std::size_t piece) {
    std::feraiseexcept(FE_OVERFLOW);
    std::vector<std::string> read = Read("point 1 2 3\n", piece);
    std::feclearexcept(FE_ALL_EXCEPT);
    return read;
  };
  EXPECT_EQ(with_flag(12), with_flag(1));
#endif
}

TEST(StationRecords, RefusesALineAtItsFirstFaultWithTheReasonAndThePlace) {
  const std::string long_word(70, 'k');
  const std::vector<Case> cases = {
      {"foo 1 2\n", {"1: unknown record 'foo'"}},
      {"Station s 1 2\n", {"1: unknown record 'Station'"}},
      {long_word + "\n", {"1: unknown record '"s + long_word.substr(0, 64) + "'"}},
      {"station\n", {"1: station: missing field id"}},
      {"station s\n", {"1: station 's' 0 0 0 0 by-id"}},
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

std::string Shown(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The fields a field book holds besides, KEY=VALUE after the fixed ones, in any order, each in the
// record it belongs to; a point's slope distance and zenith angle in place of its distance.
TEST(StationRecords, TakesTheKeysOfEachRecord) {
  SetFloatEnvironment();
  const std::vector<Case> cases = {
      {"station S1 1000 1000 h=250.125 i=1.5\n", {"1: station 'S1' 1000 1000 0 0 H=250.125 i=1.5"}},
      // A reference's slope distance gives its horizontal one, for a free station.
      {"ref A 1100 1100 0 t=1.75 s=141.5 z=99.5 h=251\n",
       {"1: ref 'A' 1100 1100 0 " + Shown(HorizontalDistance(141.5, 99.5)) + " h=251 z=99.5 s=141.5 t=1.75 measured"}},
      {"ref A 1100 1100 0 141.5\nref B 1 2 3 4 h=5\n",
       {"1: ref 'A' 1100 1100 0 141.5 measured", "2: ref 'B' 1 2 3 4 h=5 measured"}},
      // A station by its id alone, with its keys.
      {"station S1 h=250 i=1.5\n", {"1: station 'S1' 0 0 0 0 H=250 i=1.5 by-id"}},
      {"point 101 50 100 z=98.75 t=-.5e1 code=tree\n", {"1: point '101' 0 0 50 100 z=98.75 t=-5 code=tree"}},
      // Without a distance, s and z give it: 100 sin(100 grads) is 100 after its one rounding.
      {"point p 50 s=100 z=100\n", {"1: point 'p' 0 0 50 100 z=100 s=100"}},
      {"point p 50 z=50 s=100\n", {"1: point 'p' 0 0 50 " + Shown(HorizontalDistance(100, 50)) + " z=50 s=100"}},
      // A distance given holds beside a slope distance, which is kept.
      {"point p 50 70 s=100 z=50\n", {"1: point 'p' 0 0 50 70 z=50 s=100"}},
      // Face II to face I exactly, the direction turned by a half turn: 400 - 399.99 is 0.01, not
      // 400 less the double of 399.99.
      {"point p 1 2 z=399.99\n", {"1: point 'p' 0 0 201 2 z=0.01"}},
      {"point p 1 2 z=300\npoint q 1 2 z=400\npoint r 1 2 z=200\npoint u 1 2 z=-0\n",
       {"1: point 'p' 0 0 201 2 z=100", "2: point 'q' 0 0 201 2 z=0", "3: point 'r' 0 0 1 2 z=200",
        "4: point 'u' 0 0 1 2 z=-0"}},
      // A code is any non-blank bytes, = too, up to 64 of them; a # ends it as it ends any field.
      {"point p 1 2 code=a=b#c\n", {"1: point 'p' 0 0 1 2 code=a=b"}},
      {"point p 1 2 code="s + std::string(64, 'c') + "\r\n", {"1: point 'p' 0 0 1 2 code="s + std::string(64, 'c')}},
      {"\tpoint\tp 1 2\tz=1\x01t=2  # a note\n", {"1: point 'p' 0 0 1 2 z=1 t=2"}},
  };
  for (const Case& c : cases) ExpectRead(c);
}

TEST(StationRecords, RefusesAKeyAtItsFirstFaultWithTheReasonAndThePlace) {
  SetFloatEnvironment();
  const std::string long_key(70, 'k');
  const std::vector<Case> cases = {
      {"point p 1 2 q=1\n", {"1: point: unknown key 'q'"}},
      {"point p 1 2 Z=1\n", {"1: point: unknown key 'Z'"}},
      {"station s 1 2 z=1\n", {"1: station: unknown key 'z'"}},
      {"ref r 1 2 3 code=x\n", {"1: ref: unknown key 'code'"}},
      {"point p 1 2 i=1\n", {"1: point: unknown key 'i'"}},
      {"point p 1 2 "s + long_key + "=1\n", {"1: point: unknown key '"s + long_key.substr(0, 64) + "'"}},
      {"point p 1 2 z=1 t=2 z=1\n", {"1: point: key 'z' twice"}},
      {"point p 1 2 z=\n", {"1: z: no value"}},
      {"point p 1 2 t=#1\n", {"1: t: no value"}},
      {"point p 1 2 code= z=1\n", {"1: code: no value"}},
      {"point p 1 2 t=1x\n", {"1: t: not a number (unexpected byte at 2)"}},
      {"ref r 1 2 3 s=-\n", {"1: s: not a number (no digit after the sign)"}},
      {"point p 1 2 t=1,5\n", {"1: t: not a number (unexpected byte at 2); the decimal point is '.'"}},
      {"station s 1 2 h=1e999\n", {"1: h: beyond the range of a double"}},
      {"point p 1 s=5\n", {"1: point: s without z"}},
      {"ref r 1 2 3 s=5 t=1\n", {"1: ref: s without z"}},
      {"point p 1 z=5\n", {"1: point: missing field distance"}},
      {"ref r 1 2 z=5\n", {"1: direction: not a number (unexpected byte at 1)"}},
      {"station s h=1 2\n", {"1: station: extra field '2'"}},
      {"station s 1 h=1\n", {"1: station: missing field Y"}},
      {"ref r 1 2 3 h=1 4\n", {"1: ref: extra field '4'"}},
      {"ref r 1 2 3 4 5\n", {"1: ref: extra field '5'"}},
      {"point p 1 z=5 7\n", {"1: point: extra field '7'"}},
      {"point p 1 2 z=1 abc\n", {"1: point: extra field 'abc'"}},
      {"point p 1 2 3=4\n", {"1: point: extra field '3=4'"}},
      {"point p 1 ab\n", {"1: distance: not a number (unexpected byte at 1)"}},
      {"point p 1 2 code="s + std::string(65, 'c') + "\n", {"1: code longer than 64 bytes"}},
      {"point p 1 2 z=-1\n", {"1: z: not from 0 to a full turn"}},
      {"point p 1 2 z=400.0001\n", {"1: z: not from 0 to a full turn"}},
      {"point p 1 2 z=1e30\n", {"1: z: not from 0 to a full turn"}},
      {"point p 1 2 z=250.00000000000000000001\n", {"1: z: more than 19 significant digits"}},
      // A face II sight turns its direction, which must then lie within a full turn too.
      {"point p -1 2 z=300\n", {"1: direction: not from 0 to a full turn"}},
      {"ref r 1 2 400.5 z=300\n", {"1: direction: not from 0 to a full turn"}},
      // The first fault decides; the next line is read as usual.
      {"point p 1 2 q=1 z=x\npoint r 1 2 z=1\n", {"1: point: unknown key 'q'", "2: point 'r' 0 0 1 2 z=1"}},
  };
  for (const Case& c : cases) ExpectRead(c);
}

// --angles: every direction and zenith angle in degrees or D.MMSS, to grads exactly; the rest of a
// record as in grads.
TEST(StationRecords, AnglesInDegreesAndDmsAreConvertedExactly) {
  SetFloatEnvironment();
  const std::vector<Case> degrees = {
      {"ref r 1 2 180 z=90\npoint p 45 s=100 z=270\n",
       {"1: ref 'r' 1 2 200 0 z=100", "2: point 'p' 0 0 250 100 z=100 s=100"}},
      {"point p -36 1e1 z=0.9e2\n", {"1: point 'p' 0 0 -40 10 z=100"}},
      {"point p 1 2 z=360.000001\n", {"1: z: not from 0 to a full turn"}},
      {"point p 1.00000000000000000001 2\n", {"1: direction: more than 19 significant digits"}},
      {"point p 1e400 2\n", {"1: direction: beyond the range of a double"}},
  };
  for (const Case& c : degrees) ExpectRead(c, AngleUnit::kDegrees);
  const std::vector<Case> dms = {
      {"point p 90 1 z=0.3\n", {"1: point 'p' 0 0 100 1 z=" + Shown(5.0 / 9)}},
      {"point p 1.6 1\n", {"1: direction: minutes 60 beyond 59"}},
      {"point p 1.0060 1\n", {"1: direction: seconds 60 beyond 59"}},
      {"ref r 1 2 3 z=270.0000\n", {"1: ref 'r' 1 2 203.33333333333334 0 z=100"}},
  };
  for (const Case& c : dms) ExpectRead(c, AngleUnit::kDms);
  // A DMS value is the number the token gives, an exponent too.
  EXPECT_EQ(Read("point p 1.234530e2 1", 1, AngleUnit::kDms), Read("point p 123.4530 1", 1, AngleUnit::kDms));
}

// The direction of one point record.
double Direction(const std::string& input, AngleUnit angles) {
  struct One final : RecordHandler {
    void OnRecord(const Record& record) override { direction = record.direction; }
    void OnRefused(const RefusedLine& refused) override { ADD_FAILURE() << ReasonText(refused.reason); }
    double direction = -1;
  } one;
  RecordReader reader(one, angles);
  reader.Feed(input);
  reader.Finish();
  return one.direction;
}

// `value` with leading zeros to `width` digits.
std::string Padded(std::uint64_t value, int width) {
  char text[40];
  std::snprintf(text, sizeof text, "%0*llu", width, static_cast<unsigned long long>(value));
  return text;
}

// Random angles as a field book writes them, each the double nearest to its exact value, checked in
// exact rational arithmetic: N 10^-k degrees is 10 N 10^-k / 9 grads; D.MMSS and k decimals of a
// second are ((D 60 + M) 60 10^k + S) 10^-k seconds, 1/3240 grad each.
TEST(StationRecords, EveryAngleIsTheNearestDoubleOfItsExactValue) {
  SetFloatEnvironment();
  std::mt19937_64 random(2026);
  for (int i = 0; i < 4000; ++i) {
    const int k = static_cast<int>(random() % 9);
    std::uint64_t power = 1;
    for (int j = 0; j < k; ++j) power *= 10;
    const std::uint64_t n = random() % (360 * power) + 1;
    std::string text = std::to_string(n / power);
    if (k > 0) text.append(".").append(Padded(n % power, k));
    EXPECT_TRUE(
        testing::IsNearestQuotient(UInt128{n} * 10, -k, 9, Direction("point p " + text + " 1", AngleUnit::kDegrees)))
        << text;
    const std::uint64_t degrees = random() % 360;
    const std::uint64_t minutes = random() % 60;
    const std::uint64_t seconds = random() % (60 * power);
    const std::string dms = std::to_string(degrees) + "." + Padded(minutes, 2) + Padded(seconds, 2 + k);
    const std::uint64_t total = (degrees * 60 + minutes) * 60 * power + seconds;
    if (total == 0) continue;
    EXPECT_TRUE(
        testing::IsNearestQuotient(UInt128{total}, -k, 3240, Direction("point p " + dms + " 1", AngleUnit::kDms)))
        << dms;
  }
}

// A GSI file and a station file of the same decimals give the same points, to the last digit: the
// same exact angles, a slope distance reduced by the same function, face II brought to face I
// alike.
TEST(StationRecords, AStationFileGivesThePointsOfTheGsiFileOfTheSameDecimals) {
  struct Survey {
    AngleUnit angles;
    std::string gsi, station;
  };
  const std::string known =
      "110001+0000000A 81..10+01100000 82..10+01100000\n"
      "110002+0000000B 81..10+01100000 82..10+00900000\n"
      "110003+000000S1 84..10+01000000 85..10+01000000\n";
  const std::string station_head = "station S1 1000 1000\nref A 1100 1100 0\n";
  const Survey surveys[] = {
      {AngleUnit::kDegrees,
       known + "110004+0000000A 21.103+00000000 22.103+09000000\n"
               "110005+0000000B 21.103+09000000 22.103+09000000\n"
               "110006+00000101 21.103+04512345 22.103+08765432 31..00+00100123\n"
               "110007+00000102 21.103+22512345 22.103+27234568 31..00+00100123\n",
       station_head + "ref B 900 1100 90\npoint 101 45.12345 s=100.123 z=87.65432\n"
                      "point 102 225.12345 z=272.34568 s=100.123\n"},
      {AngleUnit::kDms,
       known + "110004+0000000A 21.104+00000000 22.104+09000000\n"
               "110005+0000000B 21.104+09000000 22.104+09000000\n"
               "110006+00000101 21.104+04507245 22.104+08739155 31..00+00100123\n"
               "110007+00000102 21.104+22507245 22.104+27220445 31..00+00100123\n",
       station_head + "ref B 900 1100 90\npoint 101 45.07245 s=100.123 z=87.39155\n"
                      "point 102 225.07245 s=100.123 z=272.20445\n"},
  };
  for (const Survey& survey : surveys) {
    Options options;
    options.angles = survey.angles;
    const NamedInput gsi[] = {{"s1.gsi", survey.gsi}};
    const NamedInput station[] = {{"s1.txt", survey.station}};
    const MemoryRun from_gsi = RunInMemory(options, gsi);
    const MemoryRun from_station = RunInMemory(options, station);
    EXPECT_EQ(from_gsi.errors + from_station.errors, "");
    EXPECT_EQ(std::count(from_station.points.begin(), from_station.points.end(), '\n'), 2) << from_station.points;
    EXPECT_EQ(from_station.points, from_gsi.points);
  }
}

}  // namespace
}  // namespace polar::station
