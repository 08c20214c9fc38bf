// The record reader: one record a line, its fields split by the blank rule, its numbers read by the
// dialog's token syntax; in bounded memory whatever the length of a line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numtext/text_to_double.hpp"
#include "station/causes.hpp"
#include "station/lines.hpp"
#include "station/station.hpp"

namespace polar::station {

enum class RecordKind : std::uint8_t {
  kStation,  // station ID [X Y] [h=H] [i=I]
  kRef,      // ref ID X Y DIRECTION [DISTANCE] [h=H] [z=Z] [s=S] [t=T]
  kPoint,    // point ID DIRECTION (DISTANCE | s=S) [z=Z] [t=T] [code=CODE]
};

// The longest id, in bytes.
inline constexpr std::size_t kMaxIdBytes = 64;

// One accepted record, its numbers stored as doubles. The fields a kind lacks stay 0.
struct Record {
  RecordKind kind = RecordKind::kStation;
  std::string_view id;  // valid during the call that hands the record out
  double x = 0;
  double y = 0;
  double direction = 0;
  double distance = 0;
  // A station given by its id alone: its coordinates are a known point's, or a free station's to
  // be found from its references.
  bool has_coordinates = true;
  // A reference's horizontal distance, measured: given, or from its slope distance and zenith angle.
  bool has_distance = false;
  std::size_t line = 0;  // from 1, within its input
  // A GSI setup's sights of the id, reduced to this record, and their spreads: of the directions in
  // cc, of the measured distances in mm.
  std::size_t sights = 1;
  double direction_spread = 0;
  double distance_spread = 0;
  // A GSI record: a point it gives may be the station or a reference of a later setup; a station
  // or a reference whose coordinates were computed so names the station they were computed from;
  // a station whose block holds the instrument's own orientation (word 25).
  bool chains = false;
  std::string_view computed_from;
  bool instrument_oriented = false;
  // What a height needs, where the record holds it: a station's height and its instrument's; a
  // sight's zenith angle in grads (face I), its slope distance and the target's height; a
  // reference's known height. And a point's code (empty: none).
  std::optional<double> station_height;
  std::optional<double> instrument_height;
  std::optional<double> zenith;
  std::optional<double> slope;
  std::optional<double> target_height;
  std::optional<double> height;
  std::string_view code;
};

// The KEY=VALUE fields of the station format, in the order of their bits in a line's keys.
enum class FieldKey : std::uint8_t { kHeight, kInstrument, kZenith, kSlope, kTarget, kCode };
inline constexpr std::size_t kFieldKeys = 6;

// An angle's token held as its exact value, word * 10^scale with its sign, where it has at most 19
// significant digits (`exact`): for a conversion of it to grads later on its line.
struct HeldAngle {
  std::uint64_t word = 0;
  std::int64_t scale = 0;
  bool negative = false;
  bool exact = true;
};
inline HeldAngle HoldAngle(const NumberScanner& scanner) {
  HeldAngle angle;
  const Decimal decimal = scanner.ExactDecimal(angle.negative);
  angle.word = decimal.word;
  angle.scale = decimal.scale;
  if (decimal.count > kWordDigits) {
    angle.scale += static_cast<std::int64_t>(decimal.count - kWordDigits);
    angle.exact = !decimal.more && std::all_of(decimal.rest, decimal.rest + (decimal.count - kWordDigits),
                                               [](char c) { return c == '0'; });
  }
  return angle;
}

// Why the number scanner refused a token, a fault of kNotANumber; positions count from 1.
Reason NumberReason(const NumberResult& result);

// A refused line, and as much of its record as was read before the fault: a station or a
// reference refused refuses its station too, and its points must not go to another one.
struct RefusedLine {
  std::size_t line = 0;  // from 1, within its input
  Reason reason;
  bool kind_known = false;  // the first field named a kind of record
  RecordKind kind = RecordKind::kStation;
  std::string_view id;  // once the id was read whole; valid during the call
};

struct KnownListRead;  // station/known_lists.hpp

// What the reader hands out, line by line, in input order.
class RecordHandler {
 public:
  virtual ~RecordHandler() = default;
  virtual void OnRecord(const Record& record) = 0;
  // A refused line, and why.
  virtual void OnRefused(const RefusedLine& refused) = 0;
  // A refused line that is no record's: a list's, or a GSI block's that gives no record.
  void OnRefusedLine(std::size_t line, const Reason& reason) {
    RefusedLine refused;
    refused.line = line;
    refused.reason = reason;
    OnRefused(refused);
  }
  // A list of known coordinates read to its end; the readers of observations never tell it.
  virtual void OnKnownListRead(const KnownListRead& /*list*/) {}
};

// Reads one input fed in pieces of any size. A line ends at LF (a CR before it, like any other
// byte up to 0x20, is a blank), its bytes taken as they come; # starts a comment to the line's end, inside a field too;
// a line of blanks or comment only is no record. A line is refused at its first fault, and the rest of it is skipped
// unread.
//
// After a record's fixed fields, and for a point in place of its distance, come what a field book
// holds besides, as KEY=VALUE fields in any order, each key at most once: a field that starts with
// a letter and holds a =, its key the bytes before the first =. The keys and what they fill:
// station h (station_height), i (instrument_height); ref h (height), z, s, t; point z (zenith), s
// (slope), t (target_height), code. A value is a number of the token syntax, a code 1 to 64 bytes.
// A point's distance is horizontal; without one, s and z give it as the GSI reader does. Every
// direction and z are in `angles`, and handed out in grads, a zenith angle beyond a half turn (face
// II) brought to face I.
class RecordReader {
 public:
  explicit RecordReader(RecordHandler& handler, AngleUnit angles = AngleUnit::kGrads)
      : handler_(handler), angles_(angles) {}

  void Feed(std::string_view bytes);
  // The end of the input: ends its last line, with or without its LF.
  void Finish();

 private:
  enum class State : std::uint8_t {
    kBlanks,    // between fields
    kField,     // inside a field
    kSkipping,  // a comment, or the rest of a refused line
  };

  // What the field being read is, as its place and its first byte tell.
  enum class Role : std::uint8_t {
    kText,    // the kind, or an extra field: its first bytes kept for the message
    kId,      // the id
    kNumber,  // a fixed number field
    kWord,    // a field that may be KEY=VALUE, its key's bytes kept until the =
    kValue,   // a key's number, after the =
    kCode,    // the code's bytes, after the =
  };

  // The fields a kind takes after its id, and what each is called.
  [[nodiscard]] std::size_t FieldCount() const;
  [[nodiscard]] std::size_t RequiredCount() const;
  [[nodiscard]] std::optional<std::size_t> MissingField(std::size_t fields) const;
  [[nodiscard]] std::string_view FieldName(std::size_t field) const;

  [[nodiscard]] Role RoleOf(char first) const;
  [[nodiscard]] bool Has(FieldKey key) const { return (keys_ & (1U << static_cast<unsigned>(key))) != 0; }
  [[nodiscard]] double Keyed(FieldKey key) const { return keyed_[static_cast<std::size_t>(key)]; }

  [[nodiscard]] std::size_t TakePlainPoint(std::string_view bytes);
  void TakeLineBytes(std::string_view bytes);
  void TakeFieldBytes(std::string_view bytes);
  void Hold(std::string_view bytes, char* held, std::size_t& length, Cause too_long);
  void KeepText(std::string_view bytes);
  void TakeNumberBytes(std::string_view bytes);
  void StartValue();
  [[nodiscard]] bool DecimalComma() const;
  [[nodiscard]] std::string_view CurrentName() const;
  void RefuseNumber(const NumberResult& result);
  bool TakeNumber(double& value);
  bool TakeAngle(bool zenith, double& value);
  void EndField();
  void EndLine();
  bool KeysComplete();
  void FillKeys(Record& record) const;
  void Refuse(const Reason& reason);
  void RefuseField(std::string_view field, const Reason& fault);
  void RefuseMissing(std::size_t field);

  RecordHandler& handler_;
  AngleUnit angles_;
  LineSplitter lines_{LineEnds::kLf};
  State state_ = State::kBlanks;
  Role role_ = Role::kText;
  std::size_t line_ = 1;
  std::size_t field_ = 0;  // the fields of the line begun so far: 0 the kind, 1 the id, then the values
  bool refused_ = false;   // the line is refused: nothing more of it is read
  RecordKind kind_ = RecordKind::kStation;
  std::size_t numbers_end_ = 0;   // the field after the kind's fixed numbers: 2 + FieldCount()
  std::size_t required_end_ = 0;  // the field after those a record needs: 2 + RequiredCount()
  // The bytes of the kind, the id or an extra field, the first kMaxIdBytes of them, and their count.
  char text_[kMaxIdBytes] = {};
  std::size_t text_length_ = 0;
  char id_[kMaxIdBytes] = {};
  std::size_t id_length_ = 0;
  double values_[4] = {};
  HeldAngle direction_;  // the direction of the line, as its token gave it
  // The keys given on the line (a bit each), their values, the key being read, and the field the
  // first of them took: where the fixed fields ended.
  unsigned keys_ = 0;
  double keyed_[kFieldKeys] = {};
  FieldKey key_ = FieldKey::kHeight;
  std::size_t fixed_ = 0;
  char code_[kMaxIdBytes] = {};
  std::size_t code_length_ = 0;
  // The record of a plain point line, made once: of its fields only the id, the line and the two
  // numbers change, and the whole record need not be cleared for each line.
  Record plain_point_ = [] {
    Record point;
    point.kind = RecordKind::kPoint;
    return point;
  }();
  NumberScanner scanner_;
  // The number field read again from its first comma on, as if that comma were a point: whether
  // a refused number was written with a decimal comma. Set only for a field with a comma.
  NumberScanner comma_scanner_;
  bool comma_seen_ = false;
  bool after_comma_ = false;  // a byte follows that comma
};

}  // namespace polar::station
