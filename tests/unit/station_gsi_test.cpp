// GSI field files: each word's digits with its units digit as the nearest double of the exact value
// (checked against exact rational arithmetic), and whole runs of GSI-8 and GSI-16 files that must
// give what the same survey gives as a station file, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rtl/bits.hpp"
#include "rtl/fpenv.hpp"
#include "station/gsi_reader.hpp"
#include "station/gsi_words.hpp"
#include "station/input_format.hpp"
#include "station/station.hpp"
#include "tests/support/exact_decimal.hpp"

namespace polar::station {
namespace {

// A word of the given index and information characters, its value zero-padded to the data width.
std::string Word(std::string_view head, long long value, bool wide) {
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string word(head);
  word.append(value < 0 ? "-" : "+").append((wide ? kWideData : kNarrowData) - digits.size(), '0').append(digits);
  return word;
}

double Angle(const std::string& text, bool wide) {
  GsiWord word;
  GsiAngle angle;
  Reason reason;
  EXPECT_TRUE(SplitGsiWord(text, wide ? kWideData : kNarrowData, word, reason)) << text << ": " << ReasonText(reason);
  EXPECT_TRUE(ReadGsiAngle(word, angle, reason)) << text << ": " << ReasonText(reason);
  return AngleGrads(angle);
}

double Length(const std::string& text, bool wide) {
  GsiWord word;
  double metres = 0;
  Reason reason;
  EXPECT_TRUE(SplitGsiWord(text, wide ? kWideData : kNarrowData, word, reason)) << text << ": " << ReasonText(reason);
  EXPECT_TRUE(ReadGsiLength(word, metres, reason)) << text << ": " << ReasonText(reason);
  return metres;
}

// Each units digit over random data of all 16 digits: the value is the double nearest to the
// exact steps * factor * 10^scale / denominator, in grads or metres.
TEST(GsiWords, EveryUnitGivesTheNearestDoubleOfItsExactValue) {
  SetFloatEnvironment();
  struct Unit {
    char digit;
    bool angle;
    std::uint32_t factor, denominator;
    int scale;
  };
  const Unit units[] = {
      {'2', true, 1, 1, -5},  {'3', true, 10, 9, -5},    {'5', true, 625, 1, -8},
      {'0', false, 1, 1, -3}, {'.', false, 1, 1, -3},    {'6', false, 1, 1, -4},
      {'8', false, 1, 1, -5}, {'1', false, 3048, 1, -7}, {'7', false, 3048, 1, -8},
  };
  std::mt19937_64 random(17);
  for (const Unit& unit : units) {
    for (int i = 0; i < 2000; ++i) {
      // Data of every length, up to the 16 digits of GSI-16.
      const long long data = static_cast<long long>(random() % 10000000000000000ULL) >> (random() % 50);
      const std::string text = Word(std::string(unit.angle ? "21.10" : "31..0") + unit.digit, data, true);
      const double value = unit.angle ? Angle(text, true) : Length(text, true);
      if (data == 0) {
        EXPECT_EQ(value, 0) << text;
        continue;
      }
      EXPECT_TRUE(testing::IsNearestQuotient(UInt128(data) * unit.factor, unit.scale, unit.denominator, value)) << text;
    }
  }
  // DMS: DDDMMSSs in tenths of a second, 1/32400 grad each.
  for (int i = 0; i < 5000; ++i) {
    const long long degrees = static_cast<long long>(random() % 100000000);
    const long long minutes = static_cast<long long>(random() % 60);
    const long long seconds = static_cast<long long>(random() % 600);
    const std::string text = Word("22.104", ((degrees * 100 + minutes) * 100) * 10 + seconds, true);
    const long long tenths = ((degrees * 60 + minutes) * 60) * 10 + seconds;
    if (tenths == 0) continue;
    EXPECT_TRUE(testing::IsNearestQuotient(UInt128(tenths), 0, 32400, Angle(text, true))) << text;
  }
  // 60.0 seconds, as an instrument rounds 59.95 and more, are the whole minute.
  EXPECT_EQ(Angle("21.324+0000000011619600", true), Angle("21.324+0000000011620000", true));
  EXPECT_EQ(Angle("21.104+35959600", false), Angle("21.104+36000000", false));
}

// The steps of the quotient p f / d nearest to a point halfway between two doubles, for each binary
// exponent where such p fit in `digits` digits: p f 2^s / d, with its whole part of 53 bits, has a
// remainder r = p c mod d' times g = gcd(f 2^s, d), c = f 2^s / g, d' = d / g, and p = r c^-1 mod d'
// gives the remainders either side of d / 2.
std::vector<UInt128> StepsNearHalves(std::uint64_t f, std::uint64_t d, int digits) {
  std::vector<UInt128> steps;
  const UInt128 largest = static_cast<UInt128>(std::pow(10.0L, digits)) - 1;
  for (int s = 0; s < 120; ++s) {
    const UInt128 scaled = static_cast<UInt128>(f) << s;
    UInt128 a = scaled;
    UInt128 b = d;
    while (b != 0) a = std::exchange(b, a % b);
    const UInt128 d1 = d / a;
    if (d1 == 1) continue;  // a binary fraction: every such quotient is a double
    const UInt128 c = scaled / a % d1;
    // c^-1 mod d' by trial: d' divides 32400 or 900000, small enough.
    UInt128 inverse = 1;
    while (inverse * c % d1 != 1) ++inverse;
    // p from 2^52 d / (f 2^s), where the whole part reaches 53 bits, to twice that.
    const UInt128 low = ((static_cast<UInt128>(d) << 52) + scaled - 1) / scaled;
    if (low > largest) continue;
    for (const UInt128 r : {d1 / 2, (d1 + 1) / 2}) {
      const UInt128 target = r * inverse % d1;
      const UInt128 p = low + (target + d1 - low % d1) % d1;
      if (p <= largest && p < 2 * low) steps.push_back(p);
    }
  }
  return steps;
}

// The division of two integers exact in doubles, which most words take, against the quotient's
// digits, which every word can: the same double, bit for bit, on the hard cases and on random ones.
TEST(GsiWords, TheDivisionAndTheDigitsGiveTheSameDouble) {
  SetFloatEnvironment();
  struct Case {
    UInt128 magnitude;
    bool negative;
    char units;
    bool angle;
    std::int64_t scale;
  };
  std::vector<Case> cases = {
      {0, false, '4', true, 0},  // zeros, each with its sign
      {0, true, '4', true, 0},
      {0, true, '0', false, 0},
      {35999999, false, '4', true, -3},  // 59'59.9999" as D.MMSSssss gives it, in tenths at 10^-3
      {35999999, true, '4', true, -3},
      {6479999, false, '4', true, 0},   // 179 59 59.9
      {12959999, false, '4', true, 0},  // 359 59 59.9
      {99999999, false, '2', true, 0},  // the largest GSI-8 word, in every unit
      {99999999, true, '3', true, 0},
      {99999999, false, '5', true, 0},
      {99999999, false, '7', false, 0},
      {9999999999999999, false, '2', true, 0},  // and GSI-16's: the division declines some
      {9999999999999999, true, '3', true, 0},
      {9999999999999999, false, '1', false, 0},
      {9999999999999999, false, '8', false, 0},
      {(UInt128{1} << 53) - 1, false, '2', true, 0},  // either side of 2^53
      {UInt128{1} << 53, false, '2', true, 0},
      {1, false, '3', true, -15},  // the scales at the ends of the powers held
      {1, false, '2', true, 20},
      {7, false, '4', true, 15},
  };
  // Steps whose quotient lies nearest a halfway point between two doubles, at both widths.
  for (const int digits : {8, 16}) {
    for (const UInt128 steps : StepsNearHalves(1, 32400, digits)) cases.push_back({steps, false, '4', true, 0});
    for (const UInt128 steps : StepsNearHalves(10, 900000, digits)) cases.push_back({steps, true, '3', true, 0});
  }
  ASSERT_GT(cases.size(), 60U);
  const auto check = [](const Case& c) {
    double quick = 0;
    if (!StepsByDivision(c.magnitude, c.negative, c.units, c.angle, c.scale, quick)) return false;
    const double digits = StepsByDigits(c.magnitude, c.negative, c.units, c.angle, c.scale);
    EXPECT_EQ(binary64::ToBits(quick), binary64::ToBits(digits))
        << c.units << " " << static_cast<unsigned long long>(c.magnitude) << "e" << c.scale;
    return true;
  };
  std::size_t divided = 0;
  for (const Case& c : cases) divided += check(c) ? 1U : 0U;
  EXPECT_GT(divided, cases.size() * 3 / 4);
  // The hard DMS cases also against exact rational arithmetic.
  for (const Case& c : cases) {
    if (c.units != '4' || c.scale != 0 || c.magnitude == 0) continue;
    EXPECT_TRUE(testing::IsNearestQuotient(c.magnitude, 0, 32400, StepsByDigits(c.magnitude, false, '4', true, 0)));
  }
  std::mt19937_64 random(29);
  const char units[] = {'2', '3', '4', '5', '0', '.', '6', '8', '1', '7'};
  divided = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::size_t unit = random() % std::size(units);
    const Case c{random() >> (random() % 64), (random() & 1) != 0, units[unit], unit < 4,
                 static_cast<std::int64_t>(random() % 41) - 20};
    divided += check(c) ? 1U : 0U;
  }
  EXPECT_GT(divided, 50000U);
}

TEST(GsiWords, SignsIdsAndTheWordsThatAreRefused) {
  SetFloatEnvironment();
  EXPECT_EQ(Angle("21.104-18000000", false), -200);
  EXPECT_EQ(Length("81..10-00123456", false), -123.456);
  EXPECT_EQ(Length("330..6+00000001", false), 0.0001);  // an index of three digits
  struct IdCase {
    std::string_view data, id;
  };
  for (const IdCase& c : {IdCase{"00000850", "850"}, IdCase{"00000000", "0"}, IdCase{"0000A012", "A012"},
                          IdCase{"STATION1", "STATION1"}, IdCase{"0000000000000007", "7"}}) {
    EXPECT_EQ(GsiId(c.data), c.id);
  }
  struct Refused {
    std::string_view word;
    bool angle;
    std::string_view reason;
  };
  const Refused cases[] = {
      {"21.102+0000000", true, "not a word of 8 data characters"},
      {"21.102+000000000", true, "not a word of 8 data characters"},
      {"21.102 00000000", true, "not a word of 8 data characters"},
      {"2x.102+00000000", true, "not a word of 8 data characters"},
      {"21.109+00000000", true, "units digit '9' is not one of the angles' 2, 3, 4, 5"},
      {"21.100+00000000", true, "units digit '0' is not one of the angles' 2, 3, 4, 5"},
      {"31..02+00000000", false, "units digit '2' is not one of the lengths' 0, 1, 6, 7, 8, ."},
      {"21.102+0000O000", true, "not a digit 'O' in the data at 5"},
      {"21.104+00060000", true, "minutes 60 beyond 59"},
      {"21.104+00005990", true, "seconds 99 beyond 59"},
      {"21.104+00000601", true, "seconds 60 beyond 59"},
      {"21.104+00000610", true, "seconds 61 beyond 59"},
  };
  for (const Refused& c : cases) {
    GsiWord word;
    GsiAngle angle;
    double metres = 0;
    Reason reason;
    const bool read = SplitGsiWord(c.word, kNarrowData, word, reason) &&
                      (c.angle ? ReadGsiAngle(word, angle, reason) : ReadGsiLength(word, metres, reason));
    EXPECT_FALSE(read) << c.word;
    EXPECT_EQ(ReasonText(reason), c.reason) << c.word;
  }
}

// Station S1 at X 3048, Y 1524 (10000 and 5000 ft); A at X 3352.8 (11000 ft), azimuth 400 (the
// +X axis), direction 0; B at Y 1828.8 (6000 ft), azimuth 100, direction 100; P1 at direction 50
// and 30.48 m (100 ft). Every value is exact in every unit of its kind.
constexpr std::string_view kStationFile =
    "station S1 3048 1524\nref A 3352.8 1524 0\nref B 3048 1828.8 100\npoint P1 50 30.48\n";

// The same survey as a GSI file: the angles in `angle_units` (their data for 0, 50, 100 and a half
// turn), the lengths in `length_units` (data per foot times 10^-4), face II where asked; the
// references' coordinates in coordinate blocks, the distance in word 32 or 31.
struct GsiSurvey {
  char angle_units;
  long long fifty, hundred, half;  // the data of 50, 100 and 200 grads
  char length_units;
  long long per_foot_e4;  // the data of a foot, times 10^4
  bool wide;
  bool face_two;
  bool slope;
};

// A word 11 of the given block number and id, zero-padded.
std::string IdWord(std::string_view block, std::string_view id, bool wide) {
  std::string word = "11";
  word.append(block).append("+").append((wide ? kWideData : kNarrowData) - id.size(), '0').append(id);
  return word;
}

std::string GsiFile(const GsiSurvey& s, std::string_view line_end = "\r\n") {
  const bool w = s.wide;
  const std::string star = w ? "*" : "";
  const auto length = [&](std::string_view head, long long feet) {
    return Word(std::string(head) + s.length_units, feet * s.per_foot_e4 / 10000, w);
  };
  const auto sight = [&](std::string_view block, std::string_view id, long long hz, const std::string& tail) {
    const long long zenith = s.face_two ? 2 * s.half - s.hundred : s.hundred;
    const long long direction = s.face_two ? (hz < s.half ? hz + s.half : hz - s.half) : hz;
    return star + IdWord(block, id, w) + " " + Word(std::string("21.10") + s.angle_units, direction, w) + " " +
           Word(std::string("22.10") + s.angle_units, zenith, w) + tail + " " + std::string(line_end);
  };
  const std::string end(line_end);
  std::string file = star + IdWord("0001", "A", w) + " " + length("81..1", 5000) + " " + length("82..1", 11000) + " ";
  file += end + star + IdWord("0002", "B", w) + " " + length("81..1", 6000) + " " + length("82..1", 10000) + end;
  file += star + IdWord("0003", "S1", w) + " " + length("84..1", 5000) + " " + length("85..1", 10000) + end;
  std::string distance = " ";
  distance += length(s.slope ? "31..0" : "32..0", 100);
  return file + sight("0004", "A", 0, "") + sight("0005", "B", s.hundred, "") + sight("0006", "P1", s.fifty, distance);
}

MemoryRun RunGsi(std::string_view gsi, const Options& options = {}, std::string_view known = {}) {
  const NamedInput inputs[] = {{"f.gsi", gsi}};
  const NamedInput lists[] = {{"k.txt", known}};
  return RunInMemory(options, inputs, known.empty() ? std::span<const NamedInput>() : lists);
}

TEST(GsiRun, EveryUnitFaceWidthAndDistanceWordGivesTheStationFilesOutput) {
  const NamedInput station[] = {{"s.txt", kStationFile}};
  const MemoryRun expected = RunInMemory({}, station);
  ASSERT_EQ(expected.points, "P1                 3069.553       1545.553\n");
  ASSERT_EQ(expected.status, 0);
  const std::vector<GsiSurvey> surveys = {
      {'2', 5000000, 10000000, 20000000, '0', 3048000, false, false, false},  // grads, mm
      {'3', 4500000, 9000000, 18000000, '.', 3048000, false, true, false},    // degrees, mm
      {'4', 4500000, 9000000, 18000000, '6', 30480000, false, false, true},   // DMS, 1/10 mm
      {'5', 8000000, 16000000, 32000000, '8', 304800000, true, true, true},   // mil, 1/100 mm
      {'2', 5000000, 10000000, 20000000, '1', 10000000, false, true, false},  // 1/1000 ft
      {'4', 4500000, 9000000, 18000000, '7', 100000000, true, false, false},  // 1/10000 ft
      {'3', 4500000, 9000000, 18000000, '0', 3048000, true, false, true},
  };
  for (const GsiSurvey& s : surveys) {
    const std::string gsi = GsiFile(s);
    const MemoryRun run = RunGsi(gsi);
    EXPECT_EQ(run.points, expected.points) << gsi;
    EXPECT_EQ(run.report, expected.report) << gsi;
    EXPECT_EQ(run.errors, "") << gsi;
    EXPECT_EQ(run.status, 0) << gsi;
  }
}

// A blank of any kind at any place of a word splits it where it stands, at both widths: the word
// before it is quoted, or where it leads, the one after it. Whole, the word is read.
TEST(GsiRun, ABlankAnywhereInAWordEndsItsToken) {
  for (const bool wide : {false, true}) {
    const std::string star = wide ? "*" : "";
    const std::string station =
        star + Word("110001", 1, wide) + " " + Word("84..10", 0, wide) + " " + Word("85..10", 0, wide) + "\r\n";
    const std::string first = star + Word("110002", 7, wide);
    const std::string second = Word("21.102", 4500000, wide);
    for (const char blank : {' ', '\t', '\x01', '\x1f', '\0'}) {
      for (std::size_t at = 0; at < second.size(); ++at) {
        std::string broken = second;
        broken[at] = blank;
        const MemoryRun run = RunGsi(station + first + " " + broken + " " + Word("31..00", 1000, wide) + "\r\n");
        const auto bad = std::find_if(run.messages.begin(), run.messages.end(),
                                      [](const RunMessage& m) { return m.reason.cause == Cause::kBadWord; });
        ASSERT_NE(bad, run.messages.end()) << wide << " " << at << "\n" << run.errors;
        EXPECT_EQ(bad->reason.Arg("word"), at == 0 ? broken.substr(1) : broken.substr(0, at)) << wide << " " << at;
        EXPECT_EQ(bad->reason.Arg("position"), "2") << wide << " " << at;
      }
    }
    for (const std::string_view end : {"", " ", "\t"}) {
      const MemoryRun run = RunGsi(station + first + " " + second + std::string(end));
      EXPECT_TRUE(std::none_of(run.messages.begin(), run.messages.end(), [](const RunMessage& m) {
        return m.reason.cause == Cause::kBadWord;
      })) << run.errors;
    }
  }
}

TEST(GsiRun, EveryKindOfLineEndAndBlankLinesReadAlike) {
  const GsiSurvey s{'2', 5000000, 10000000, 20000000, '0', 3048000, false, false, false};
  const MemoryRun lf = RunGsi(GsiFile(s, "\n"));
  ASSERT_EQ(lf.points, "P1                 3069.553       1545.553\n");
  for (const std::string_view end : {"\r\n", "\r", "\r\r", "\n\n", "\r\n\r\n", "\n\r"}) {
    const MemoryRun run = RunGsi(GsiFile(s, end) + "\r\n  \r");
    EXPECT_EQ(run.points, lf.points);
    EXPECT_EQ(run.report, lf.report);
    EXPECT_EQ(run.errors, "");
  }
}

// The survey above in GSI-8 with each sight taken twice, once in each face, and its coordinates as
// coordinate blocks. A's two readings lie across the seam, 399.9998 and (200.0002 in face II)
// 0.0002: their mean is 400, their spread 4 cc. P1 at 50 and 50.0002, 30.480 and 30.482 m.
constexpr std::string_view kCoordinates =
    "110001+0000000A 81..10+01524000 82..10+03352800 \n"
    "110002+0000000B 81..10+01828800 82..10+03048000 \n";
constexpr std::string_view kTwoFaces =
    "110004+0000000A 21.102+39999980 22.102+10000000 \n"
    "110005+0000000B 21.102+10000000 22.102+10000000 \n"
    "110006+000000P1 21.102+05000000 22.102+10000000 31..00+00030480 \n"
    "110007+000000P1 21.102+25000020 22.102+30000000 31..00+00030482 \n"
    "110008+0000000B 21.102+30000000 22.102+30000000 \n"
    "110009+0000000A 21.102+20000020 22.102+30000000 \n";
constexpr std::string_view kStationBlock = "110003+000000S1 84..10+01524000 85..10+03048000 \n";

constexpr std::string_view kTwoFacesSpread =
    "station S1: 3 ids sighted more than once\n"
    "  id                   sights     spread    distance spread\n"
    "  A                       2        4.0 cc             0.0 mm\n"
    "  B                       2        0.0 cc             0.0 mm\n"
    "  P1                      2        2.0 cc             2.0 mm\n";

TEST(GsiRun, RepeatedSightsAreReducedToOneAndTheirSpreadsReported) {
  const NamedInput station[] = {
      {"s.txt", "station S1 3048 1524\nref A 3352.8 1524 400\nref B 3048 1828.8 100\npoint P1 50.0001 30.481\n"}};
  const MemoryRun expected = RunInMemory({}, station);
  const std::string gsi = std::string(kCoordinates) + std::string(kStationBlock) + std::string(kTwoFaces);
  const MemoryRun run = RunGsi(gsi);
  EXPECT_EQ(run.points, expected.points);
  EXPECT_EQ(run.report, expected.report + std::string(kTwoFacesSpread));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);
  // Within the limit nothing changes; beyond it the id is refused, and a reference with its station.
  EXPECT_EQ(RunGsi(gsi, {.spread_limited = true, .max_spread_cc = 4.5}).points, expected.points);
  const MemoryRun limited = RunGsi(gsi, {.spread_limited = true, .max_spread_cc = 3.5});
  EXPECT_EQ(limited.points, "");
  EXPECT_EQ(limited.report, kTwoFacesSpread);
  EXPECT_EQ(limited.errors,
            "polar-station: f.gsi:4: reference A: spread 4.0 cc over the limit 3.5 cc\n"
            "polar-station: f.gsi:3: station S1 not oriented: a reference refused; 1 point skipped\n");
  EXPECT_EQ(limited.status, 1);
  // A spread equal to the limit is within it: P1 at 0 and 0.0625 grad spreads 625 cc exactly.
  const std::string exact = std::string(kCoordinates) + std::string(kStationBlock) +
                            std::string(kTwoFaces.substr(0, 98)) +
                            "110006+000000P1 21.102+00000000 22.102+10000000 31..00+00030480 \n"
                            "110007+000000P1 21.102+00006250 22.102+10000000 31..00+00030480 \n";
  const MemoryRun at_limit = RunGsi(exact, {.spread_limited = true, .max_spread_cc = 625});
  EXPECT_EQ(at_limit.errors, "");
  EXPECT_EQ(at_limit.status, 0);
  EXPECT_EQ(RunGsi(exact, {.spread_limited = true, .max_spread_cc = 624.9}).errors,
            "polar-station: f.gsi:6: point P1: spread 625.0 cc over the limit 624.9 cc\n");
}

// A station by its code block, its coordinates and the references' from a list of any kind, ids
// zero-padded or not: the station file's run every time.
TEST(GsiRun, CodeBlockStationsTakeTheirCoordinatesFromTheKnownLists) {
  const NamedInput station[] = {
      {"s.txt", "station S1 3048 1524\nref A 3352.8 1524 399.9998\nref B 3048 1828.8 100\npoint P1 50 30.48\n"}};
  const MemoryRun expected = RunInMemory({}, station);
  const std::string gsi = "410001+00000002 42....+000000S1 \n" + std::string(kTwoFaces.substr(0, 163));
  // Each list's report line comes first.
  struct Case {
    std::string_view list, report;
  };
  const Case cases[] = {
      {"# known points\n000000A 3352.8 1524\nB 3048 1828.8 # set out\n00S1 3048 1524\n",
       "list k.txt: 3 points; no header, by position: id, X, Y\n"},
      {"\r\nid,X,Y\r\n\"A\",3352.8,1524\r\n\r\nB, 3048 ,1828.8\r\nS1,3048,1524\r\n\"q\"\"t,\",1,2\r\n",
       "list k.txt: 4 points; id 'id', X 'X', Y 'Y'\n"},
      {"110001+0000000A 81..10+01524000 82..10+03352800\r110002+0000000B 81..10+01828800 82..10+03048000\r"
       "*110003+00000000000000S1 84..10+0000000001524000 85..10+0000000003048000\r",
       "list k.txt: 3 points from GSI blocks\n"},
  };
  for (const Case& c : cases) {
    const MemoryRun run = RunGsi(gsi, {}, c.list);
    EXPECT_EQ(run.points, expected.points) << c.list;
    EXPECT_EQ(run.report, std::string(c.report) + expected.report) << c.list;
    EXPECT_EQ(run.errors, "") << c.list;
  }
}

TEST(GsiRun, OrientedInTheFieldTheReferencesAreOnlyChecked) {
  const Options oriented{.oriented = true};
  const MemoryRun run =
      RunGsi(std::string(kCoordinates) + std::string(kStationBlock) + std::string(kTwoFaces), oriented);
  EXPECT_EQ(run.points, "P1                 3069.553       1545.553\n");
  EXPECT_EQ(run.report,
            "station S1: 2 references, oriented in the field\n"
            "  ref                  distance      azimuth  orientation   residual   deviation\n"
            "  A                     304.800       0.0000       0.0000     0.0 cc      0.0 mm\n"
            "  B                     304.800     100.0000       0.0000     0.0 cc      0.0 mm\n"
            "  orientation 0 given, 2 references, largest residual 0.0 cc\n" +
                std::string(kTwoFacesSpread));
  const MemoryRun alone = RunGsi(std::string(kStationBlock) + std::string(kTwoFaces.substr(98, 130)), oriented);
  EXPECT_EQ(alone.points, "P1                 3069.553       1545.553\n");
  EXPECT_EQ(alone.report,
            "station S1: 0 references, oriented in the field\n"
            "  orientation 0 given, no reference to check\n"
            "station S1: 1 id sighted more than once\n"
            "  id                   sights     spread    distance spread\n"
            "  P1                      2        2.0 cc             2.0 mm\n");
  EXPECT_EQ(alone.errors, "");
}

// Each fault named with its input, its line and its word; a refused station takes its sights with
// it (its references unnamed, as in the station format), a refused reference its station, a refused
// point only itself. The coordinate blocks take the first two lines.
TEST(GsiRun, FaultsAreNamedByLineAndWordAndRefuseWhatTheyMust) {
  struct Case {
    std::string gsi;
    std::string errors;
  };
  const std::string station(kStationBlock);
  const std::string a_and_b(kTwoFaces.substr(0, 98));
  const std::vector<Case> cases = {
      {station + "110004+0000000A 21.109+00000000\n" + a_and_b,
       "polar-station: f.gsi:4: word 21: units digit '9' is not one of the angles' 2, 3, 4, 5\n"
       "polar-station: f.gsi:3: station S1 not oriented: a reference refused; 0 points skipped\n"},
      {station + a_and_b + "110006+000000P1 21.102+0500000 31..00+00001000\n110007+000000P2 21.102+05000000\n",
       "polar-station: f.gsi:6: word #2 '21.102+0500000': not a word of 8 data characters\n"
       "polar-station: f.gsi:7: point P2: not a known point, and without a distance (word 31 or 32)\n"},
      // A station's height of a layout that some office programs write, and a word too long to show.
      {"110003+000000S1 84..10+01524000 85..10+03048000 86..+00125579\n" + a_and_b,
       "polar-station: f.gsi:3: word #4 '86..+00125579': not a word of 8 data characters\n"
       "polar-station: f.gsi:3: station S1 not oriented: its record refused; 0 points skipped\n"},
      {station + a_and_b + "110006+000000P1 21.102+" + std::string(40, '5') + "\n",
       "polar-station: f.gsi:6: word #2 '21.102+" + std::string(25, '5') + "...': not a word of 8 data characters\n"},
      {station + a_and_b + "110006+000000P1 21.102+05000000 31..00+00001000\n",
       "polar-station: f.gsi:6: word 31: a slope distance without its zenith angle (word 22)\n"},
      {station + a_and_b + "110006+000000P1 21.102+05000000 32..02+00001000\n",
       "polar-station: f.gsi:6: word 32: units digit '2' is not one of the lengths' 0, 1, 6, 7, 8, .\n"},
      {station + a_and_b + "110006+000000P1 21.102+05000000 21.102+05000000 32..00+00001000\n",
       "polar-station: f.gsi:6: word 21 twice\n"},
      {station + a_and_b + "21.102+05000000 32..00+00001000\n",
       "polar-station: f.gsi:6: observation without its point id (word 11)\n"},
      {"110006+000000P1 21.102+05000000 32..00+00001000\n" + station + a_and_b,
       "polar-station: f.gsi:3: observation before any station; --station names one\n"},
      {"410001+00000021 42....+000000S9\n" + a_and_b,
       "polar-station: f.gsi:3: station S9 not oriented: a free station (neither known nor computed), too few "
       "references to fix it: 3, or 2 with distances; 0 points skipped\n"},
      {"110003+000000S1 84..10+01524000 85..19+03048000\n" + a_and_b,
       "polar-station: f.gsi:3: word 85: units digit '9' is not one of the lengths' 0, 1, 6, 7, 8, .\n"
       "polar-station: f.gsi:3: station S1 not oriented: its record refused; 0 points skipped\n"},
      {station + "110004+0000000A 21.109+00000000\n110005+0000000B 21.102+10000000\n" +
           "110006+000000S2 84..10+01524000 85..19+03048000\n",
       "polar-station: f.gsi:4: word 21: units digit '9' is not one of the angles' 2, 3, 4, 5\n"
       "polar-station: f.gsi:3: station S1 not oriented: a reference refused; 0 points skipped\n"
       "polar-station: f.gsi:6: word 85: units digit '9' is not one of the lengths' 0, 1, 6, 7, 8, .\n"
       "polar-station: f.gsi:6: station S2 not oriented: its record refused; 0 points skipped\n"},
      {"84..10+01524000 85..10+03048000\n" + a_and_b,
       "polar-station: f.gsi:3: station without its id (word 11 or 16)\n"
       "polar-station: f.gsi:3: station at line 3 not oriented: its record refused; 0 points skipped\n"},
      {station + "410002+0000000X 71....+0000NOTE 72....+000\n" + a_and_b + "*" + std::string(5000, '1') + "\n",
       "polar-station: f.gsi:4: word #3 '72....+000': not a word of 8 data characters\n"
       "polar-station: f.gsi:7: block longer than 4096 bytes\n"},
  };
  for (const Case& c : cases) {
    const MemoryRun run = RunGsi(std::string(kCoordinates) + c.gsi);
    EXPECT_EQ(run.errors, c.errors) << c.gsi;
    EXPECT_EQ(run.status, 1) << c.gsi;
  }
}

// A field file without a station block, as an instrument's own program leaves one: --station names
// its station, with its coordinates or by its id from a list; once a station block comes, it holds.
TEST(GsiRun, StationOptionPlacesTheObservationsBeforeAnyStationBlock) {
  const std::string sights(kTwoFaces.substr(0, 163));
  const MemoryRun expected = RunGsi(std::string(kCoordinates) + std::string(kStationBlock) + sights);
  ASSERT_EQ(expected.points, "P1                 3069.553       1545.553\n");
  Options given;
  given.has_station = true;
  given.station = {"S1", true, 3048, 1524, false, 0};
  const MemoryRun placed = RunGsi(std::string(kCoordinates) + sights, given);
  EXPECT_EQ(placed.points, expected.points);
  EXPECT_EQ(placed.report, expected.report);
  EXPECT_EQ(placed.errors, "");
  given.station = {"S1", false, 0, 0, false, 0};
  const MemoryRun by_id = RunGsi(sights, given, std::string(kCoordinates) + std::string(kStationBlock));
  EXPECT_EQ(by_id.points, expected.points);
  EXPECT_EQ(by_id.errors, "");
  // After a station block the option names nothing: the sights are that block's.
  const MemoryRun after = RunGsi(std::string(kCoordinates) + std::string(kStationBlock) + sights, given);
  EXPECT_EQ(after.points, expected.points);
  EXPECT_EQ(after.report, expected.report);
  given.station = {"S9", false, 0, 0, false, 0};
  const MemoryRun unknown = RunGsi(std::string(kCoordinates) + sights, given);
  EXPECT_EQ(unknown.points, "");
  EXPECT_EQ(unknown.errors,
            "polar-station: f.gsi:3: station S9 not oriented: a free station (neither known nor computed), too few "
            "references to fix it: 3, or 2 with distances; 1 point skipped\n");
  EXPECT_EQ(unknown.status, 1);
}

// A setup the instrument oriented on board (word 25), with no reference sighted: refused, with the
// option that takes its directions as azimuths named; with it, its points.
TEST(GsiRun, AStationOrientedByTheInstrumentNamesTheOrientedOption) {
  const std::string gsi =
      "110003+000000S1 84..10+01524000 85..10+03048000 25.102+00000000\n" + std::string(kTwoFaces.substr(98, 65));
  const MemoryRun run = RunGsi(gsi);
  EXPECT_EQ(run.points, "");
  EXPECT_EQ(run.errors,
            "polar-station: f.gsi:1: station S1 not oriented: no reference, but the instrument oriented it "
            "(word 25): --oriented takes its directions as azimuths; 1 point skipped\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(RunGsi(gsi, {.oriented = true}).points, "P1                 3069.553       1545.553\n");
}

// One id sighted twice in a setup: one point when the two lie within --same-point of each other,
// two points otherwise (a numbering begun again), each with its own line, and a message naming
// both; a reference whose sights lie apart is refused with its station.
TEST(GsiRun, SightsOfOneIdFarApartAreTwoPointsNotAMean) {
  const std::string setup =
      std::string(kCoordinates) + std::string(kStationBlock) + std::string(kTwoFaces.substr(0, 98));
  const std::string restarted = setup +
                                "110006+000000P1 21.102+05000000 32..00+00030480 \n"
                                "110007+000000P2 21.102+10000000 32..00+00010000 \n"
                                "110008+000000P1 21.102+23400000 32..00+00030480 \n";
  const MemoryRun run = RunGsi(restarted);
  EXPECT_EQ(run.points,
            "P1                 3069.553       1545.553\n"
            "P2                 3048.000       1534.000\n"
            "P1                 3021.765       1508.484\n");
  EXPECT_EQ(run.errors,
            "polar-station: f.gsi:8: point P1 at line 8 is 60.479 m from point P1 at line 6 (over 0.100 m): two "
            "points, not averaged\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.report.find("sighted more than once"), std::string::npos);
  // Within a wider tolerance they are one point, its spread in the report.
  Options wide;
  wide.same_point_m = 100;
  const MemoryRun averaged = RunGsi(restarted, wide);
  EXPECT_EQ(averaged.errors, "");
  EXPECT_NE(averaged.report.find("  P1                      2  1840000.0 cc             0.0 mm\n"), std::string::npos)
      << averaged.report;
  // Two faces 2 mm apart are one point at the default.
  EXPECT_EQ(RunGsi(setup + std::string(kTwoFaces.substr(98))).errors, "");
  // Sights exactly the tolerance apart are one point; a step under it, two.
  const std::string apart = setup +
                            "110006+000000P1 21.102+05000000 32..00+00030000 \n"
                            "110007+000000P1 21.102+05000000 32..00+00030125 \n";
  Options at_tolerance;
  at_tolerance.same_point_m = 0.125;
  EXPECT_EQ(RunGsi(apart, at_tolerance).errors, "");
  at_tolerance.same_point_m = 0.124;
  EXPECT_EQ(RunGsi(apart, at_tolerance).errors,
            "polar-station: f.gsi:7: point P1 at line 7 is 0.125 m from point P1 at line 6 (over 0.124 m): two "
            "points, not averaged\n");
  const MemoryRun reference = RunGsi(setup + "110006+0000000A 21.102+10000000 \n");
  EXPECT_EQ(reference.errors,
            "polar-station: f.gsi:6: reference A at line 6 is 431.053 m from reference A at line 4 (over 0.100 m)\n"
            "polar-station: f.gsi:3: station S1 not oriented: a reference refused; 0 points skipped\n");
}

// A point computed in one setup is the station or a reference of a later one, the report saying
// so; a sight of its id whose distance does not agree is a new point, with a message.
TEST(GsiRun, SetupsChainOnThePointsOfEarlierOnes) {
  const std::string gsi = std::string(kCoordinates) + std::string(kStationBlock) +
                          std::string(kTwoFaces.substr(0, 98)) +
                          "110006+000000P1 21.102+05000000 32..00+00030480 \n"
                          "410007+00000002 42....+000000P1 \n"
                          "110008+000000S1 21.102+25000000 32..00+00030480 \n"
                          "110009+0000000Q 21.102+05000000 32..00+00030480 \n"
                          "410010+00000002 42....+000000S1 \n"
                          "110011+0000000A 21.102+00000000 \n"
                          "110012+0000000Q 21.102+05000000 32..00+00060960 \n"
                          "110013+000000P1 21.102+15000000 32..00+00010000 \n";
  const MemoryRun run = RunGsi(gsi);
  EXPECT_EQ(run.points,
            "P1                 3069.553       1545.553\n"
            "Q                  3091.105       1567.105\n"
            "P1                 3040.929       1531.071\n");
  EXPECT_NE(run.report.find("station P1: 1 reference, plain mean\n  the station from point P1, station S1\n"),
            std::string::npos)
      << run.report;
  EXPECT_NE(run.report.find("station S1: 2 references, plain mean\n  reference Q from point Q, station P1\n"),
            std::string::npos)
      << run.report;
  EXPECT_EQ(run.errors,
            "polar-station: f.gsi:13: point P1 is 20.480 m from point P1 of station S1 (over 0.100 m): a new point\n");
  EXPECT_EQ(run.status, 1);
}

// Field files as instruments write them, each with the options that fit it, their points checked
// against a computation of the same survey in 40 digits:
// - GSI-16 in DMS with zenith angles and slope distances, the instrument's own coordinates, target
//   heights and a job's code block, and no station block: --station names the station.
// - GSI-8 with lone CR line ends, whose numbering begins again within the setup, and a second
//   setup on a point of the first, where it begins again once more.
// - GSI-8 whose one setup the instrument oriented, without a reference: --oriented.
TEST(GsiRun, FieldFilesAsInstrumentsWriteThemGiveTheirPoints) {
  Options at_s;
  at_s.has_station = true;
  at_s.station = {"S", true, 5000, 1000, false, 0};
  const MemoryRun without_block = RunGsi(
      "*410001+0000000000000000 42....+000000000000JOB1\r\n"
      "*110002+00000000000000R1 21.104+0000000001000000 22.104+0000000009000000 87..10+0000000000001500\r\n"
      "*110003+00000000000000R2 21.104+0000000010000000 22.104+0000000009000000\r\n"
      "*110004+0000000000000001 21.104+0000000005530150 22.104+0000000009210000 31..00+0000000000045678 "
      "81..00+0000000001032559 82..00+0000000005031991 87..10+0000000000001500\r\n"
      "*110005+0000000000000002 21.104+0000000012345300 22.104+0000000009500000 31..00+0000000000012345\r\n"
      "*110006+0000000000000003 21.104+0000000030102030 22.104+0000000008830450 31..00+0000000000078901\r\n",
      at_s, "id,X,Y\nR1,5100,1000\nR2,5000,1100\n");
  EXPECT_EQ(without_block.points,
            "1                  5031.991       1032.559\n"
            "2                  4995.045       1011.256\n"
            "3                  5028.310        926.381\n");
  EXPECT_EQ(without_block.errors, "");
  EXPECT_EQ(without_block.status, 0);

  const MemoryRun restarted = RunGsi(
      "110001+000000K1 81..10+00200000 82..10+00150000\r110002+000000K2 81..10+00250000 82..10+00100000\r"
      "110003+000000S2 84..10+00200000 85..10+00100000\r"
      "110004+000000K1 21.102+00000000\r110005+000000K2 21.102+10000000\r"
      "110006+00000001 21.102+03000000 32..10+00025000\r110007+00000002 21.102+08000000 32..10+00040000\r"
      "110008+00000003 21.102+12050000 32..10+00015250\r110009+00000001 21.102+26000000 32..10+00018000\r"
      "410010+00000002 42....+00000002\r110011+000000S2 21.102+01000000\r"
      "110012+00000001 21.102+05000000 32..10+00012000\r110013+00000004 21.102+09000000 32..10+00030000\r");
  EXPECT_EQ(restarted.points,
            "1                   122.275        211.350\n"
            "2                   112.361        238.042\n"
            "3                    95.174        214.466\n"
            "1                    89.420        185.438\n"
            "1                   116.069        226.630\n"
            "4                   136.631        220.409\n");
  EXPECT_EQ(restarted.errors,
            "polar-station: f.gsi:9: point 1 at line 9 is 41.844 m from point 1 at line 6 (over 0.100 m): two "
            "points, not averaged\n"
            "polar-station: f.gsi:12: point 1 is 16.474 m from point 1 of station S2 (over 0.100 m): a new point\n");
  EXPECT_EQ(restarted.status, 1);

  const std::string instrument =
      "110001+000000S3 84..10+00500000 85..10+00400000 25.102+00000000\n"
      "110002+00000007 21.102+00000000 32..10+00010000\n110003+00000008 21.102+15000000 32..10+00020000\n";
  const MemoryRun oriented = RunGsi(instrument, {.oriented = true});
  EXPECT_EQ(oriented.points,
            "7                   410.000        500.000\n"
            "8                   385.858        514.142\n");
  EXPECT_EQ(oriented.errors, "");
  EXPECT_EQ(RunGsi(instrument).status, 1);
}

// Heights and codes from a GSI file are the station file's of the same decimals, byte for byte:
// the station's height given (86, h=) or from a reference of known height (83, h=), an instrument
// and a target height (88, 87 in force; i=, t=), a face-II sight, a code (71, code=).
TEST(GsiRun, HeightsAndCodesAreTheStationFilesOfTheSameDecimals) {
  const std::string gsi =
      "110001+0000000A 81..10+01100000 82..10+01100000 83..10+00101000\n"
      "110002+0000000B 81..10+01100000 82..10+00900000\n"
      "110003+000000S1 84..10+01000000 85..10+01000000 86..10+00100000 88..10+00001500\n"
      "110004+0000000A 21.102+00000000 22.102+09950000 31..00+00141425\n"
      "110005+0000000B 21.102+10000000 22.102+10000000\n"
      "87..10+00001800\n"
      "110006+00000101 21.102+25000000 22.102+30123450 31..00+00100012 71....+0000TREE\n"
      "110007+00000102 21.102+15000000 22.102+09876540 31..00+00100000\n";
  const std::string station =
      "station S1 1000 1000 h=100 i=1.5\nref A 1100 1100 0 h=101 z=99.5 s=141.425\nref B 900 1100 100\n"
      "point 101 250 s=100.012 z=301.2345 t=1.8 code=TREE\npoint 102 150 s=100 z=98.7654 t=1.8\n";
  const std::string from_reference = std::string(gsi).replace(gsi.find(" 86..10+00100000"), 16, "");
  const std::string station_from_reference = std::string(station).replace(station.find(" h=100"), 6, "");
  struct Case {
    std::string gsi, station, points;
  };
  const Case cases[] = {
      {gsi, station,
       "101                1000.000       1099.993        101.640 TREE\n"
       "102                 900.019       1000.000        101.640\n"},
      {from_reference, station_from_reference,
       "101                1000.000       1099.993        100.028 TREE\n"
       "102                 900.019       1000.000        100.028\n"},
  };
  for (const Case& c : cases) {
    const MemoryRun by_gsi = RunGsi(c.gsi);
    const NamedInput file[] = {{"s.txt", c.station}};
    const MemoryRun by_station = RunInMemory({}, file);
    EXPECT_EQ(by_gsi.points, c.points) << c.gsi;
    EXPECT_EQ(by_station.points, c.points) << c.station;
    EXPECT_EQ(by_gsi.report, by_station.report) << c.gsi;
    EXPECT_EQ(by_gsi.errors, "") << c.gsi;
    EXPECT_EQ(by_station.errors, "") << c.station;
  }
}

// A known list refuses a faulty line with the station format's messages, and the run goes on.
TEST(GsiRun, KnownListsRefuseTheirFaultyLines) {
  struct Case {
    std::string_view list, errors;
  };
  const Case cases[] = {
      {"A 1\n", "polar-station: k.txt:1: missing field Y\n"},
      {"A 1 2 3 c 4 # six\n", "polar-station: k.txt:1: extra field '4'\n"},
      {"\nA 1e999 2\n", "polar-station: k.txt:2: X: beyond the range of a double\n"},
      {"A x 2\n", "polar-station: k.txt:1: X: not a number (unexpected byte at 1)\n"},
      {"id,X,Y\n\"A,1,2\n", "polar-station: k.txt:2: id: no closing quote\n"},
      {"id,X,Y\n\"A\"b,1,2\n", "polar-station: k.txt:2: id: 'b' after its closing quote\n"},
      {"id,X,Y\nA,1,2,3\n", "polar-station: k.txt:2: extra field '3'\n"},
      {"id,X,Y\nA,1,+\n", "polar-station: k.txt:2: Y: not a number (no digit after the sign)\n"},
      {"110001+0000000A 81..19+00000001 82..10+00000001\n",
       "polar-station: k.txt:1: word 81: units digit '9' is not one of the lengths' 0, 1, 6, 7, 8, .\n"},
      // A station block's coordinates are a known point's too: a fault in them is named as well.
      {"110003+000000S1 84..19+01524000 85..10+03048000\n",
       "polar-station: k.txt:1: word 84: units digit '9' is not one of the lengths' 0, 1, 6, 7, 8, .\n"},
  };
  for (const Case& c : cases) {
    const MemoryRun run = RunGsi("", {}, c.list);
    // The field file is empty; a list is never told it has no station.
    EXPECT_EQ(run.errors, std::string(c.errors) + "polar-station: f.gsi: no station in it\n") << c.list;
    EXPECT_EQ(run.status, 1) << c.list;
  }
}

// A line of 4096 bytes is read whole, one of 4097 refused: in a field file, in a GSI list and in an
// id X Y list alike.
TEST(GsiRun, ALineOfTheLimitIsReadAndOneByteMoreRefused) {
  const auto padded = [](std::string line, std::size_t bytes) { return line.append(bytes - line.size(), ' ') + "\n"; };
  const std::string a = "110001+0000000A 81..10+01524000 82..10+03352800";
  const std::string b(kCoordinates.substr(49, 48));
  const std::string field_file = std::string(kStationBlock) + std::string(kTwoFaces.substr(0, 228));
  const std::string p1 = "P1                 3069.553       1545.553\n";
  // The refusal comes first; what follows from A's loss is another matter.
  struct Case {
    std::string gsi, list, first_error;
  };
  const Case cases[] = {
      {padded(a, 4096) + b + "\n" + field_file, "", ""},
      {padded(a, 4097) + b + "\n" + field_file, "", "polar-station: f.gsi:1: block longer than 4096 bytes\n"},
      {field_file, padded(a, 4096) + b + "\n", ""},
      {field_file, padded(a, 4097) + b + "\n", "polar-station: k.txt:1: block longer than 4096 bytes\n"},
      {field_file, padded("A 3352.8 1524", 4096) + "B 3048 1828.8\n", ""},
      {field_file, padded("A 3352.8 1524", 4097) + "B 3048 1828.8\n",
       "polar-station: k.txt:1: line longer than 4096 bytes\n"},
  };
  for (const Case& c : cases) {
    const MemoryRun run = RunGsi(c.gsi, {}, c.list);
    const std::size_t bytes = c.gsi.size() + c.list.size();
    if (c.first_error.empty()) {
      EXPECT_EQ(run.errors, "") << bytes;
      EXPECT_EQ(run.points, p1) << bytes;
    } else {
      EXPECT_EQ(run.errors.substr(0, c.first_error.size()), c.first_error) << bytes;
      EXPECT_EQ(run.status, 1) << bytes;
    }
  }
}

// What the reader hands out, as text: a line a record or refusal.
class Recorder final : public RecordHandler {
 public:
  void OnRecord(const Record& r) override {
    text += std::to_string(r.line) + " " + std::to_string(static_cast<int>(r.kind)) + " " + std::string(r.id) + " " +
            std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.direction) + " " +
            std::to_string(r.distance) + " " + std::to_string(r.sights) + "\n";
  }
  void OnRefused(const RefusedLine& r) override {
    text += std::to_string(r.line) + " refused " + ReasonText(r.reason) + "\n";
  }
  std::string text;
};

// Fed in pieces of a byte, of a few bytes about the eight the line splitter scans at once, and of
// more than a line, a CR LF cut between two pieces and a block longer than the limit included, the
// reader hands out what it hands out for the whole input at once.
TEST(GsiReader, PiecesOfAnySizeReadAsTheWhole) {
  SetFloatEnvironment();
  const std::string input = std::string(kCoordinates) + "\r\n" + std::string(kStationBlock) + "\r" +
                            std::string(kTwoFaces) + std::string(5000, '1') + "\r\n\r" + "110010+000000P2 21.102+0";
  Recorder whole;
  KnownPoints whole_known;
  GsiReader reader(whole, whole_known, true, "f.gsi");
  reader.Feed(input);
  reader.Finish();
  EXPECT_EQ(whole.text.substr(whole.text.find("12 refused")),
            "12 refused block longer than 4096 bytes\n"
            "14 refused word #2 '21.102+0': not a word of 8 data characters\n"
            "6 1 A 3352.800000 1524.000000 400.000000 0.000000 2\n"
            "7 1 B 3048.000000 1828.800000 100.000000 0.000000 2\n"
            "8 2 P1 0.000000 0.000000 50.000100 30.481000 2\n");
  for (const std::size_t size : {1U, 7U, 8U, 9U, 50U, 4097U}) {
    Recorder pieces;
    KnownPoints pieces_known;
    GsiReader piecewise(pieces, pieces_known, true, "f.gsi");
    for (std::size_t at = 0; at < input.size(); at += size) piecewise.Feed(std::string_view(input).substr(at, size));
    piecewise.Finish();
    EXPECT_EQ(pieces.text, whole.text) << size;
  }
}

// The shortest decimal that reads back as `value`: the correctly rounded digits of the least
// precision that round-trips (std::to_chars, which would say the same, is not in every target's
// library).
std::string Shortest(double value) {
  char digits[32];
  int precision = 1;
  for (; precision < 17; ++precision) {
    std::snprintf(digits, sizeof digits, "%.*e", precision - 1, value);
    if (std::strtod(digits, nullptr) == value) break;
  }
  // As many digits as the whole part has at least, so that 100 reads 100, not 1e+02.
  const int whole = std::fabs(value) >= 1 ? static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1 : 1;
  std::snprintf(digits, sizeof digits, "%.*g", std::max(precision, whole), value);
  return digits;
}

// What the reader hands out for heights, as text: a line a record (its values shortest, "-" for
// none) or refusal.
class HeightRecorder final : public RecordHandler {
 public:
  void OnRecord(const Record& r) override {
    text += std::to_string(r.line) + " " + std::string(r.id);
    for (const std::optional<double>& value :
         {std::optional<double>(r.direction), std::optional<double>(r.distance), r.station_height, r.instrument_height,
          r.zenith, r.slope, r.target_height, r.height}) {
      text.append(" ").append(value ? Shortest(*value) : "-");
    }
    text += " '" + std::string(r.code) + "'\n";
  }
  void OnRefused(const RefusedLine& r) override {
    text += std::to_string(r.line) + " refused " + ReasonText(r.reason) + "\n";
  }
  std::string text;
};

std::string ReadForHeights(std::string_view gsi) {
  HeightRecorder recorder;
  KnownPoints known;
  GsiReader reader(recorder, known, true, "f.gsi");
  reader.Feed(gsi);
  reader.Finish();
  return recorder.text;
}

// A survey with heights: A known at 900 ft (word 83), S1 at 1000 ft (86), the instrument 5 ft up
// (88 in its own block), a target height of 10 ft (87 in its own block) for A, 15 ft given in B's
// sight and so in force for P1 after it, P1 coded 7 by a code block and sighted in both faces at
// a zenith angle of 95 grads and 100 ft. `zenith` the data of 95 grads and of 305 in the angle unit.
std::string HeightFile(const GsiSurvey& s, long long zenith95, long long zenith305) {
  const bool w = s.wide;
  std::string file;
  const auto block = [&] { file.append(w ? "\n*" : "\n"); };
  // A word, after a blank where it is not the block's first.
  const auto word = [&](std::string head, char units, long long data) {
    if (file.back() != '\n' && file.back() != '*') file.append(" ");
    file.append(Word(head + units, data, w));
  };
  const auto length = [&](std::string_view head, long long feet) {
    word(std::string(head), s.length_units, feet * s.per_foot_e4 / 10000);
  };
  const auto angle = [&](std::string_view head, long long data) { word(std::string(head), s.angle_units, data); };
  const auto sight = [&](std::string_view number, std::string_view id, long long hz, bool face_two) {
    block();
    file.append(IdWord(number, id, w));
    angle("21.10", face_two ? (hz < s.half ? hz + s.half : hz - s.half) : hz);
    angle("22.10", face_two ? zenith305 : zenith95);
  };
  block();
  file.append(IdWord("0001", "A", w));
  length("81..1", 5000);
  length("82..1", 11000);
  length("83..1", 900);
  block();
  file.append(IdWord("0002", "B", w));
  length("81..1", 6000);
  length("82..1", 10000);
  block();
  file.append(IdWord("0003", "S1", w));
  length("84..1", 5000);
  length("85..1", 10000);
  length("86..1", 1000);
  block();
  length("88..1", 5);
  block();
  length("87..1", 10);
  sight("0006", "A", 0, s.face_two);
  sight("0007", "B", s.hundred, s.face_two);
  length("87..1", 15);
  block();
  file.append(Word("41....", 7, w));
  sight("0009", "P1", s.fifty, s.face_two);
  length("31..0", 100);
  sight("0010", "P1", s.fifty, !s.face_two);
  length("31..0", 100);
  return file.substr(1) + "\n";
}

// Every angle unit, length unit, width and face gives the same records: the station's heights, the
// zenith angles in grads face I, the slope distance, the target height in force, the known height.
TEST(GsiReader, HeightsAndCodesReadAlikeInEveryUnitAndFace) {
  SetFloatEnvironment();
  struct Case {
    GsiSurvey survey;
    long long zenith95, zenith305;
  };
  const Case cases[] = {
      {{'2', 5000000, 10000000, 20000000, '0', 3048000, false, false, false}, 9500000, 30500000},
      {{'3', 4500000, 9000000, 18000000, '.', 3048000, false, true, false}, 8550000, 27450000},
      {{'4', 4500000, 9000000, 18000000, '6', 30480000, false, false, false}, 8530000, 27430000},
      {{'5', 8000000, 16000000, 32000000, '8', 304800000, true, true, false}, 15200000, 48800000},
      {{'2', 5000000, 10000000, 20000000, '1', 10000000, false, true, false}, 9500000, 30500000},
      {{'4', 4500000, 9000000, 18000000, '7', 100000000, true, false, false}, 8530000, 27430000},
  };
  for (const Case& c : cases) {
    const std::string gsi = HeightFile(c.survey, c.zenith95, c.zenith305);
    EXPECT_EQ(ReadForHeights(gsi),
              "3 S1 0 0 304.8 1.524 - - - - ''\n"
              "6 A 0 0 - - 95 - 3.048 274.32 ''\n"
              "7 B 100 0 - - 95 - 4.572 - ''\n"
              "9 P1 50 30.38604033218574 - - 95 30.48 4.572 - '7'\n")
        << gsi;
  }
}

TEST(GsiReader, HeightsAndCodesInForceTheirFaultsAndWhereTheyDisagree) {
  SetFloatEnvironment();
  const std::string setup = std::string(kCoordinates) + std::string(kStationBlock);
  struct Case {
    std::string_view blocks, records;
  };
  const Case cases[] = {
      // Sights of one point at two target heights: no height for it; of two codes, the first's.
      {"110004+000000P1 21.102+05000000 22.102+09500000 31..00+00030480 87..10+00001500 71....+0000TREE\n"
       "110005+000000P1 21.102+05000000 22.102+09500000 31..00+00030480 87..10+00001300 71....+00000OAK\n",
       "3 S1 0 0 - - - - - - ''\n"
       "5 refused point P1: target height 1.300 m at line 5 other than 1.500 m at line 4: no height\n"
       "5 refused point P1: code OAK at line 5 other than TREE at line 4: the first holds\n"
       "4 P1 50 30.38604033218574 - - - - - - 'TREE'\n"},
      // A target height given after the first sight of an id and none before it.
      {"110004+000000P1 21.102+05000000 32..00+00030480\n"
       "87..10+00001500\n110006+000000P1 21.102+05000000 32..00+00030480\n",
       "3 S1 0 0 - - - - - - ''\n"
       "6 refused point P1: target height 1.500 m at line 6 other than none at line 4: no height\n"
       "4 P1 50 30.48 - - - - - - ''\n"},
      // A target height holds from sight to sight within its setup, and a new setup starts with none.
      {"87..10+00001500\n110004+000000P1 21.102+05000000 32..00+00030480\n"
       "110005+000000P2 21.102+05000000 32..00+00030480\n110006+000000S2 84..10+01524000 85..10+03048000\n"
       "110007+000000P3 21.102+05000000 32..00+00030480\n",
       "3 S1 0 0 - - - - - - ''\n5 P1 50 30.48 - - - - 1.5 - ''\n6 P2 50 30.48 - - - - 1.5 - ''\n"
       "7 S2 0 0 - - - - - - ''\n8 P3 50 30.48 - - - - - - ''\n"},
      // A code block codes the next sight only; a code of zeros is none.
      {"410004+000000K7\n110005+000000P1 21.102+05000000 32..00+00030480\n"
       "110006+000000P2 21.102+05000000 32..00+00030480\n410007+00000000\n"
       "110008+000000P3 21.102+05000000 32..00+00030480 71....+00000000\n",
       "3 S1 0 0 - - - - - - ''\n5 P1 50 30.48 - - - - - - 'K7'\n6 P2 50 30.48 - - - - - - ''\n"
       "8 P3 50 30.48 - - - - - - ''\n"},
      // A faulty 87 refuses the sights that would take it, until the next; the sight of its own
      // block too.
      {"87..10+0000150X\n110005+000000P1 21.102+05000000 32..00+00030480\n"
       "110006+000000P2 21.102+05000000 32..00+00030480 87..19+00001500\n"
       "110007+000000P3 21.102+05000000 32..00+00030480\n87..10+00001500\n"
       "110009+000000P4 21.102+05000000 32..00+00030480\n",
       "3 S1 0 0 - - - - - - ''\n"
       "4 refused word 87: not a digit 'X' in the data at 8\n"
       "5 refused no target height: word 87 at line 4 refused\n"
       "6 refused word 87: units digit '9' is not one of the lengths' 0, 1, 6, 7, 8, .\n"
       "7 refused no target height: word 87 at line 6 refused\n"
       "9 P4 50 30.48 - - - - 1.5 - ''\n"},
      // The instrument height after a sight is refused; a faulty one refuses the station.
      {"110004+000000P1 21.102+05000000 32..00+00030480\n88..10+00001500\n",
       "3 S1 0 0 - - - - - - ''\n"
       "5 refused instrument height after the setup's first sight (word 88)\n"
       "4 P1 50 30.48 - - - - - - ''\n"},
      {"88..10+0000150X\n110005+000000P1 21.102+05000000 32..00+00030480\n",
       "4 refused word 88: not a digit 'X' in the data at 8\n5 P1 50 30.48 - - - - - - ''\n"},
      // A faulty 86 refuses its station; a faulty 83 its coordinate block.
      {"110004+000000S2 84..10+01524000 85..10+03048000 86..10+0000100Y\n"
       "110005+000000Q1 81..10+00001000 82..10+00002000 83..10+0000100Z\n",
       "3 S1 0 0 - - - - - - ''\n4 refused word 86: not a digit 'Y' in the data at 8\n"
       "5 refused word 83: not a digit 'Z' in the data at 8\n"},
  };
  for (const Case& c : cases) {
    const std::string gsi = setup + std::string(c.blocks);
    EXPECT_EQ(ReadForHeights(gsi), c.records) << c.blocks;
  }
}

// A UTF-8 byte-order mark at the start of an input or a list is skipped, whole or cut into pieces;
// anywhere else it is a byte of its line.
TEST(InputReader, AByteOrderMarkAtTheStartIsSkipped) {
  SetFloatEnvironment();
  const std::string mark(kByteOrderMark);
  const std::string gsi = std::string(kCoordinates) + std::string(kStationBlock) + std::string(kTwoFaces);
  const std::string records = "station S1 3048 1524\nref A 3352.8 1524 400\npoint P1 50 30.48\n";
  const std::string marked_records = mark + records;
  const NamedInput station[] = {{"f.gsi", records}};
  const NamedInput marked_station[] = {{"f.gsi", marked_records}};
  EXPECT_EQ(RunInMemory({}, marked_station).errors, "");
  EXPECT_EQ(RunInMemory({}, marked_station).points, RunInMemory({}, station).points);
  const MemoryRun plain = RunGsi(gsi);
  EXPECT_EQ(RunGsi(mark + gsi).points, plain.points);
  EXPECT_EQ(RunGsi(mark + gsi).errors, "");
  const std::string field_file = std::string(kStationBlock) + std::string(kTwoFaces);
  for (const std::string_view list : {std::string_view("A 3352.8 1524\nB 3048 1828.8\n"),
                                      std::string_view("id,X,Y\nA,3352.8,1524\nB,3048,1828.8\n"), kCoordinates}) {
    const MemoryRun run = RunGsi(field_file, {}, mark + std::string(list));
    EXPECT_EQ(run.points, plain.points) << list;
    EXPECT_EQ(run.errors, "") << list;
  }
  // Cut into pieces, the mark too, the reader hands out what it does for the whole.
  const std::string marked = mark + "  \n" + records;
  Recorder whole;
  KnownPoints whole_known;
  const Options options;
  InputReader reader(whole, whole_known, options, "f.txt", false);
  reader.Feed(marked);
  reader.Finish();
  EXPECT_EQ(whole.text.substr(0, 5), "2 0 S");
  Recorder pieces;
  KnownPoints pieces_known;
  InputReader piecewise(pieces, pieces_known, options, "f.txt", false);
  for (const char c : marked) piecewise.Feed(std::string_view(&c, 1));
  piecewise.Finish();
  EXPECT_EQ(pieces.text, whole.text);
  // Elsewhere, and in part, it is no mark.
  const std::string mark_later = "\n" + mark + "station S1 0 0\n";
  const std::string mark_cut = mark.substr(0, 2) + "\n";
  const NamedInput later[] = {{"f.txt", mark_later}, {"g.txt", mark_cut}};
  EXPECT_EQ(RunInMemory({}, later).errors, "polar-station: f.txt:2: unknown record '" + mark +
                                               "station'\n"
                                               "polar-station: f.txt: no station in it\n"
                                               "polar-station: g.txt:1: unknown record '" +
                                               mark.substr(0, 2) +
                                               "'\n"
                                               "polar-station: g.txt: no station in it\n");
}

}  // namespace
}  // namespace polar::station
