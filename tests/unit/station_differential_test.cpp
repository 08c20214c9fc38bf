// The two programs on the same surveys, in memory: the dialog fed the ten numbers as a user types
// them, one a line, and polar-station fed one station of the same ten texts (references A then B,
// one point). The new point's digits must be the same; where the dialog fails, polar-station must
// refuse the same record or station for the same cause, and write no point.
#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/run_dialog.hpp"
#include "numtext/blanks.hpp"
#include "numtext/double_to_text.hpp"
#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "station/station.hpp"
#include "survey/survey_values.hpp"
#include "tests/support/memory_devices.hpp"
#include "tests/support/survey_run.hpp"
#include "tests/support/surveyor.hpp"

namespace polar {
namespace {

// The survey differential set drawn on to a million, fewer where each run is slow: under an
// emulator or the sanitizers, and on the software path, whose arithmetic takes twenty times as long
// (the two paths are compared with each other in the agreement tests).
#if defined(POLAR_EMULATED) || defined(POLAR_SANITIZE)
constexpr int kSurveys = 20000;
#elif POLAR_SOFT_EXTENDED
constexpr int kSurveys = 100000;
#else
constexpr int kSurveys = 1000000;
#endif

// After them, the surveys with references either side of the circle's zero, and surveys with one
// fault each that the dialog must end on.
constexpr int kTwiceAcrossTheSeam = kSurveys / 100;
constexpr int kFaulty = kSurveys / 20;

using testing::SurveyInput;

// The ten texts of one survey, in the order the dialog asks for them.
using Texts = std::array<std::string, 10>;

// Where each of the ten values stands in the station's records: the line (1 station, 2 and 3 the
// references A and B, 4 the point) and the field's name in messages.
struct Place {
  int line;
  const char* field;
};
constexpr std::array<Place, 10> kPlaces = {{{1, "X"},
                                            {1, "Y"},
                                            {2, "X"},
                                            {2, "Y"},
                                            {2, "direction"},
                                            {3, "X"},
                                            {3, "Y"},
                                            {3, "direction"},
                                            {4, "direction"},
                                            {4, "distance"}}};

// How a user may write a value the survey holds: mostly the shortest decimal that reads as it,
// sometimes with four decimals, in the exponent form, with a sign or leading zeros. Each reads as
// the same double.
std::string Written(double value, std::mt19937_64& forms) {
  char buffer[64];
  const auto kind = forms() % 16;
#if defined(__cpp_lib_to_chars)
  std::to_chars_result end{};
  if (kind == 0) {
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  } else if (kind == 1) {
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  } else {
    end = std::to_chars(buffer, buffer + sizeof buffer, value);
  }
  std::string text(buffer, end.ptr);
#else
  // A C++ library without to_chars for doubles (the WebAssembly build's): 17 significant digits,
  // which read as the same double too.
  const char* format = kind == 0 ? "%.4f" : kind == 1 ? "%.16e" : "%.17g";
  std::string text(buffer, static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, format, value)));
#endif
  if (kind == 2) {
    for (char& c : text) c = c == 'e' ? 'E' : c;
  } else if (kind == 3 && text[0] != '-') {
    text.insert(0, "+");
  } else if (kind == 4 && text[0] != '-') {
    text.insert(0, "00");
  }
  return text;
}

Texts WrittenSurvey(const SurveyInput& s, std::mt19937_64& forms) {
  const std::array<double, 10> values = {s.Xs, s.Ys, s.XA, s.YA, s.rA, s.XB, s.YB, s.rB, s.rP, s.d};
  Texts texts;
  for (std::size_t i = 0; i < values.size(); ++i) texts[i] = Written(values[i], forms);
  return texts;
}

// One fault put into a survey's texts, the kinds in turn: a reference point typed on the station
// (in the same text or another one of the same value), a value beyond the range of a double, a text
// that is not a number, a reference point so far from the station that the difference of their
// coordinates overflows, a station so near the end of the range that the new point may lie beyond it;
// and apart from them, a station in the far corner of the range, with the reference points where the
// survey has them. The value faults go into one of `fields`.
void PutFault(int kind, const SurveyInput& s, std::span<const std::size_t> fields, Texts& t, std::mt19937_64& forms) {
  const std::size_t reference = forms() % 2 == 0 ? 2 : 5;  // the index of A's X or of B's
  switch (kind) {
    case 0:
      t[reference] = forms() % 2 == 0 ? t[0] : Written(s.Xs, forms);
      t[reference + 1] = forms() % 2 == 0 ? t[1] : Written(s.Ys, forms);
      break;
    case 1: {
      // 1.797693134862315808e308 lies just above the halfway point between the largest double and
      // 2^1024, the least that rounds to an infinity.
      static constexpr std::array<const char*, 6> kBeyond = {"1e309",
                                                             "-1e309",
                                                             "1.797693134862315808e308",
                                                             "-1.797693134862315808E+308",
                                                             "2e99999",
                                                             "1e400000000000000000000"};
      t[fields[forms() % fields.size()]] = kBeyond[forms() % kBeyond.size()];
      break;
    }
    case 2: {
      std::string& text = t[fields[forms() % fields.size()]];
      switch (forms() % 4) {
        case 0: {
          // A byte that no number has anywhere: a comma for the point, a unit, a degree sign.
          static constexpr std::string_view kStray = ",;:/m'_=\x7f\xb0\xff";
          text.insert(forms() % (text.size() + 1), 1, kStray[forms() % kStray.size()]);
          break;
        }
        case 1: text = forms() % 2 == 0 ? "-" : "+"; break;
        case 2: text += forms() % 2 == 0 ? "e" : "E-"; break;
        default: text += text.find_first_of(".eE") == std::string::npos ? "..5" : ".5"; break;  // a second point
      }
      break;
    }
    case 3: {
      // One coordinate of the station and the same of a reference point at either end of the range.
      const std::size_t coordinate = forms() % 2;
      const bool up = forms() % 2 == 0;
      t[coordinate] = up ? "1.5e308" : "-1.5e308";
      t[reference + coordinate] = up ? "-1.5e308" : "1.5e308";
      break;
    }
    case 4: {
      // The station and both reference points on one line X = 1.79e308 (or its negative), so that
      // the references' distances stay those of the survey, and the new point a long way off.
      const char* const end = forms() % 2 == 0 ? "1.79e308" : "-1.79e308";
      t[0] = t[2] = t[5] = end;
      t[9] = forms() % 2 == 0 ? "1e308" : "5e307";
      break;
    }
    default:
      // Each coordinate difference about 1.79e308, the distance from the station about 2.5e308.
      t[0] = forms() % 2 == 0 ? "1.79e308" : "-1.79e308";
      t[1] = forms() % 2 == 0 ? "1.79e308" : "-1.79e308";
      break;
  }
}

// Why the dialog ended, in terms of what polar-station refuses.
enum Cause : std::uint8_t {
  kNone,
  kNotANumber,         // a typed value is not a number: EInOutError
  kBeyondRange,        // a typed value beyond the range of a double: EOverflow
  kOnStation,          // a reference point on the station: EInvalidOp
  kReferenceOverflow,  // a reference's coordinate difference or constant beyond the range: EOverflow
  kMeanOverflow,       // the mean orientation constant beyond the range: EOverflow
  kPointOverflow,      // the new point beyond the range: EOverflow
  kOther,              // anything else, which neither program should raise here
  kCauses,
};
constexpr std::array<const char*, kCauses> kCauseNames = {"none",
                                                          "not a number",
                                                          "beyond the range of a double",
                                                          "reference on the station",
                                                          "reference beyond the range",
                                                          "mean beyond the range",
                                                          "new point beyond the range",
                                                          "other"};

struct DialogRun {
  Cause cause = kNone;
  int value = -1;      // with kNotANumber and kBeyondRange, the index of the value
  char reference = 0;  // with kOnStation and kReferenceOverflow, 'A' or 'B'
  std::string x, y;    // the digits shown, without their padding
  double XP = 0, YP = 0;
};

// What the dialog shows between `label` and the unit after it, the padding taken off.
std::string Shown(std::string_view out, std::string_view label) {
  const std::size_t start = out.find(label);
  if (start == std::string_view::npos) return "(no " + std::string(label) + ")";
  std::string_view shown = out.substr(start + label.size());
  shown = shown.substr(0, shown.find("m\r\n"));
  return std::string(shown.substr(CountBlanks(shown)));
}

// The dialog's stores in the order it makes them, one for each of its steps that can fail: the first
// value still unwritten after a failure says which step failed. No step stores a NaN, and each stores
// nothing once it fails.
struct Step {
  double SurveyValues::*field;
  int value;       // the typed value's index, or -1 for a computation
  char reference;  // the reference point a computation concerns
};
constexpr std::array<Step, 16> kSteps = {{{&SurveyValues::Xs, 0, 0},
                                          {&SurveyValues::Ys, 1, 0},
                                          {&SurveyValues::XA, 2, 0},
                                          {&SurveyValues::YA, 3, 0},
                                          {&SurveyValues::AzA, -1, 'A'},
                                          {&SurveyValues::rA, 4, 0},
                                          {&SurveyValues::oA, -1, 'A'},
                                          {&SurveyValues::XB, 5, 0},
                                          {&SurveyValues::YB, 6, 0},
                                          {&SurveyValues::AzB, -1, 'B'},
                                          {&SurveyValues::rB, 7, 0},
                                          {&SurveyValues::oB, -1, 'B'},
                                          {&SurveyValues::rP, 8, 0},
                                          {&SurveyValues::d, 9, 0},
                                          {&SurveyValues::o, -1, 'o'},
                                          {&SurveyValues::YP, -1, 'P'}}};

DialogRun RunTheDialog(const Texts& texts) {
  std::string input;
  for (const std::string& text : texts) input += text + "\n";
  input += "\n";  // the Enter at the end
  testing::MemoryConsole d(input);
  SurveyValues v;
  for (const Step& step : kSteps) v.*step.field = std::numeric_limits<double>::quiet_NaN();
  DialogRun run;
  Cause failure = kNone;
  try {
    std::feclearexcept(FE_ALL_EXCEPT);
    RunDialog(d.console, v);
    run.x = Shown(d.out.Bytes(), "X = ");
    run.y = Shown(d.out.Bytes(), "Y = ");
    run.XP = v.XP;
    run.YP = v.YP;
    return run;
  } catch (const EInOutError&) {
    failure = kNotANumber;
  } catch (const EInvalidOp&) {
    failure = kOnStation;
  } catch (const EOverflow&) {
    failure = kBeyondRange;
  } catch (const Exception&) {
    run.cause = kOther;
    return run;
  }
  const Step* failed = kSteps.end();
  for (const Step& step : kSteps) {
    if (std::isnan(v.*step.field)) {
      failed = &step;
      break;
    }
  }
  if (failed == kSteps.end()) {
    run.cause = kOther;
  } else if (failed->value >= 0) {
    run.cause = failure == kOnStation ? kOther : failure;
    run.value = failed->value;
  } else if (failed->reference == 'o' || failed->reference == 'P') {
    run.cause = failure != kBeyondRange ? kOther : failed->reference == 'o' ? kMeanOverflow : kPointOverflow;
  } else {
    run.cause = failure == kNotANumber ? kOther : failure == kOnStation ? kOnStation : kReferenceOverflow;
    run.reference = failed->reference;
  }
  return run;
}

station::MemoryRun RunTheStation(const Texts& t) {
  const std::string records = "station S " + t[0] + " " + t[1] + "\nref A " + t[2] + " " + t[3] + " " + t[4] +
                              "\nref B " + t[5] + " " + t[6] + " " + t[7] + "\npoint P " + t[8] + " " + t[9] + "\n";
  const station::NamedInput input{"survey", records};
  return station::RunInMemory({}, std::span(&input, 1));
}

// The reader's reason for a text that is not a number, as polar-station's messages give it.
std::string Reason(const std::string& text) {
  const NumberResult result = ParseNumber(text);
  switch (result.error) {
    case NumberError::kNoDigitAfterSign: return "no digit after the sign";
    case NumberError::kNoExponentDigits: return "no digit in the exponent";
    default: return "unexpected byte at " + std::to_string(result.position + 1);
  }
}

// What polar-station adds for a text that would be a number with its first comma for a point, the
// comma not its last byte.
std::string DecimalCommaHint(std::string text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos || comma + 1 == text.size()) return "";
  text[comma] = '.';
  return ParseNumber(text).valid ? "; the decimal point is '.'" : "";
}

std::string Message(int line, std::string_view text) {
  return "polar-station: survey:" + std::to_string(line) + ": " + std::string(text) + "\n";
}

// What polar-station must write to standard error when the dialog ends on `run`: first the message
// of the record the dialog ended on, last, where that record is a reference, the station's refusal.
// Between them the messages of other faults of the same station, which the dialog never reached.
struct Refusal {
  std::string first, last;
};

Refusal Expected(const DialogRun& run, const Texts& texts) {
  const std::string not_oriented = Message(1, "station S not oriented: a reference refused; 1 point skipped");
  const std::string reference(1, run.reference);
  switch (run.cause) {
    case kNotANumber:
    case kBeyondRange: {
      const Place place = kPlaces[static_cast<std::size_t>(run.value)];
      const std::string& text = texts[static_cast<std::size_t>(run.value)];
      const std::string reason = run.cause == kNotANumber
                                     ? "not a number (" + Reason(text) + ")" + DecimalCommaHint(text)
                                     : "beyond the range of a double";
      // A station record refused takes the references and the point with it.
      const std::string record_refused = Message(1, "station S not oriented: its record refused; 1 point skipped");
      return {Message(place.line, std::string(place.field) + ": " + reason), place.line == 1 ? record_refused
                                                                             : place.line == 2 || place.line == 3
                                                                                 ? not_oriented
                                                                                 : ""};
    }
    case kOnStation:
      return {Message(run.reference == 'A' ? 2 : 3, "reference " + reference + " on the station"), not_oriented};
    case kReferenceOverflow:
      return {Message(run.reference == 'A' ? 2 : 3, "reference " + reference + ": beyond the range of a double"),
              not_oriented};
    case kMeanOverflow:
      return {Message(1, "station S not oriented: the mean is beyond the range of a double; 1 point skipped"), ""};
    case kPointOverflow: return {Message(4, "point P: result beyond the range of a double"), ""};
    default: return {};
  }
}

// Whether polar-station's field shows what the dialog shows, blanks aside. From 2^120 on both write
// the exponent form, whose digits are as many as the width leaves room for: there the field must be
// the dialog's own double at polar-station's width.
bool SameDigits(std::string_view field, const std::string& shown, double value) {
  if (field == shown) return true;
  if (shown.find('E') == std::string::npos) return false;
  StringSink wide;
  WriteFixed(wide, value, 14, 3);
  return field == std::string_view(wide.Text()).substr(CountBlanks(wide.Text()));
}

// The blank-separated fields of one line.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    line.remove_prefix(CountBlanks(line));
    if (line.empty()) return fields;
    const std::size_t length = CountTokenBytes(line);
    fields.push_back(line.substr(0, length));
    line.remove_prefix(length);
  }
}

std::string Describe(const Texts& texts, const DialogRun& dialog, const station::MemoryRun& station) {
  std::string out = "typed:";
  for (const std::string& text : texts) out += " " + text;
  out += "\ndialog: ";
  out += dialog.cause == kNone ? "X " + dialog.x + ", Y " + dialog.y : kCauseNames[dialog.cause];
  out += "\npolar-station, status " + std::to_string(station.status) + ", points:\n" + station.points + "errors:\n" +
         station.errors;
  return out;
}

class StationDifferentialTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
};

// Surveys through both programs, the outcomes counted by the dialog's cause.
class Comparison {
 public:
  void Check(const Texts& texts) {
    ++runs_;
    const DialogRun dialog = RunTheDialog(texts);
    const station::MemoryRun station = RunTheStation(texts);
    ++causes_[dialog.cause];
    bool same = false;
    if (dialog.cause == kNone) {
      const std::vector<std::string_view> fields = Fields(station.points);
      same = station.status == 0 && station.errors.empty() && station.points.ends_with('\n') &&
             station.points.find('\n') == station.points.size() - 1 && fields.size() == 3 && fields[0] == "P" &&
             SameDigits(fields[1], dialog.x, dialog.XP) && SameDigits(fields[2], dialog.y, dialog.YP);
    } else if (dialog.cause != kOther) {
      const Refusal refusal = Expected(dialog, texts);
      same = station.status == 1 && station.points.empty() && station.errors.starts_with(refusal.first) &&
             station.errors.ends_with(refusal.last) &&
             station.errors.size() >= refusal.first.size() + refusal.last.size();
    }
    if (same) return;
    ++differing_[dialog.cause];
    if (++differences_ <= 5) ADD_FAILURE() << Describe(texts, dialog, station);
  }

  // The counts, printed and recorded, and the expectation of no difference.
  void Report(std::string_view surveys) {
    ::testing::Test::RecordProperty("surveys", runs_);
    ::testing::Test::RecordProperty("differences", differences_);
    std::cout << surveys << ": " << differences_ << " differences; " << causes_[kNone] << " new points ("
              << differing_[kNone] << " differing), " << runs_ - causes_[kNone] << " failures:";
    for (std::size_t cause = kNone + 1; cause < kCauses; ++cause) {
      ::testing::Test::RecordProperty(std::string("failed_") + kCauseNames[cause], causes_[cause]);
      std::cout << (cause == kNone + 1 ? " " : ", ") << causes_[cause] << " " << kCauseNames[cause];
      if (differing_[cause] != 0) std::cout << " (" << differing_[cause] << " of them differing)";
    }
    std::cout << "\n";
    EXPECT_EQ(differences_, 0);
    EXPECT_EQ(causes_[kOther], 0);
  }

  [[nodiscard]] int Count(Cause cause) const { return causes_[cause]; }

 private:
  int runs_ = 0;
  int differences_ = 0;
  std::array<int, kCauses> causes_{};
  std::array<int, kCauses> differing_{};
};

// The typed values of the station and of the point, and those of the references.
constexpr std::array<std::size_t, 4> kStationAndPoint = {0, 1, 8, 9};
constexpr std::array<std::size_t, 6> kReferences = {2, 3, 4, 5, 6, 7};

// kFaulty surveys, the i-th with the fault of kind `kind(i)`.
template <typename KindOf>
void CheckFaulty(Comparison& comparison, testing::Surveyor& surveyor, std::mt19937_64& forms, KindOf kind,
                 std::span<const std::size_t> fields) {
  for (int i = 0; i < kFaulty; ++i) {
    const SurveyInput s = surveyor.Next();
    Texts texts = WrittenSurvey(s, forms);
    PutFault(kind(i), s, fields, texts, forms);
    comparison.Check(texts);
  }
}

TEST_F(StationDifferentialTest, EverySurveyGivesTheDialogsDigitsOrItsRefusal) {
  testing::Surveyor surveyor(testing::kSurveySeed);
  std::mt19937_64 forms(20261216);
  Comparison comparison;
  for (int i = 0; i < kSurveys; ++i) comparison.Check(WrittenSurvey(surveyor.Next(), forms));
  for (int i = 0; i < kTwiceAcrossTheSeam; ++i) comparison.Check(WrittenSurvey(surveyor.TwiceAcrossTheSeam(), forms));
  CheckFaulty(
      comparison, surveyor, forms, [](int i) { return i % 5; }, kStationAndPoint);
  comparison.Report(std::to_string(kSurveys) + " surveys, " + std::to_string(kTwiceAcrossTheSeam) +
                    " across the seam twice and " + std::to_string(kFaulty) + " with a fault");
  // Every random survey gives a point, and the faults reach each cause they aim at many times over.
  EXPECT_GE(comparison.Count(kNone), kSurveys + kTwiceAcrossTheSeam);
  for (const Cause cause : {kNotANumber, kBeyondRange, kOnStation, kReferenceOverflow, kPointOverflow}) {
    EXPECT_GT(comparison.Count(cause), kFaulty / 20) << kCauseNames[cause];
  }
}

// A reference's value that is not a number, or beyond the range of a double: the dialog ends there,
// and polar-station refuses the station ("a reference refused"), not only the record: oriented on
// the other reference alone it would write a point the dialog never gives.
TEST_F(StationDifferentialTest, AReferenceValueTheDialogEndsOnRefusesTheStation) {
  testing::Surveyor surveyor(testing::kSurveySeed + 1);
  std::mt19937_64 forms(20261217);
  Comparison comparison;
  CheckFaulty(
      comparison, surveyor, forms, [](int i) { return 1 + i % 2; }, kReferences);  // the value faults
  comparison.Report(std::to_string(kFaulty) + " surveys with a reference's value at fault");
  EXPECT_EQ(comparison.Count(kNotANumber) + comparison.Count(kBeyondRange), kFaulty);
}

// A station in the far corner of the range, (+-1.79e308, +-1.79e308), and the reference points where
// the survey has them: each coordinate difference is a double, and the dialog gives the new point.
// So does polar-station: the distance from the station (about 2.5e308, beyond a double) is only
// shown, as an infinity, and never refuses a reference.
TEST_F(StationDifferentialTest, AReferenceBeyondTheRangeOnlyInItsDistanceIsTaken) {
  testing::Surveyor surveyor(testing::kSurveySeed + 2);
  std::mt19937_64 forms(20261218);
  Comparison comparison;
  CheckFaulty(
      comparison, surveyor, forms, [](int) { return 5; }, kStationAndPoint);
  comparison.Report(std::to_string(kFaulty) + " surveys from the far corner of the range");
}

}  // namespace
}  // namespace polar
