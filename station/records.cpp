#include "station/records.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "numtext/blanks.hpp"
#include "rtl/bits.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "station/gsi_words.hpp"
#include "survey/station.hpp"

namespace polar::station {

namespace {

struct KindText {
  std::string_view name;
  RecordKind kind;
};
constexpr KindText kKinds[] = {
    {"station", RecordKind::kStation},
    {"ref", RecordKind::kRef},
    {"point", RecordKind::kPoint},
};

std::string_view KindName(RecordKind kind) {
  for (const KindText& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return {};
}

constexpr unsigned Kinds(std::initializer_list<RecordKind> kinds) {
  unsigned bits = 0;
  for (const RecordKind kind : kinds) bits |= 1U << static_cast<unsigned>(kind);
  return bits;
}

// The keys, by name, and the records that take each.
struct KeyText {
  std::string_view name;
  FieldKey key;
  unsigned kinds;
};
constexpr KeyText kKeys[] = {
    {"h", FieldKey::kHeight, Kinds({RecordKind::kStation, RecordKind::kRef})},
    {"i", FieldKey::kInstrument, Kinds({RecordKind::kStation})},
    {"z", FieldKey::kZenith, Kinds({RecordKind::kRef, RecordKind::kPoint})},
    {"s", FieldKey::kSlope, Kinds({RecordKind::kRef, RecordKind::kPoint})},
    {"t", FieldKey::kTarget, Kinds({RecordKind::kRef, RecordKind::kPoint})},
    {"code", FieldKey::kCode, Kinds({RecordKind::kPoint})},
};

std::string_view KeyName(FieldKey key) {
  return kKeys[static_cast<std::size_t>(key)].name;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What an angle is, for its exact conversion: a direction; a zenith angle, face II brought to face
// I; the direction of a sight whose zenith angle was so brought, turned by a half turn. The last
// two lie within a full turn.
enum class Turn : std::uint8_t { kDirection, kZenith, kFaceTwo };

UInt128 PowerOfTen(std::int64_t exponent) {
  UInt128 power = 1;
  for (; exponent > 0; --exponent) power *= 10;
  return power;
}

std::int64_t DigitCount(UInt128 value) {
  std::int64_t count = 0;
  for (; value != 0; value /= 10) ++count;
  return count;
}

// An angle held, in `unit`, to grads: its exact value converted exactly, then rounded once, by the
// GSI words' own conversion (station/gsi_words.hpp), so that a station file and a GSI file of the
// same decimals give the same doubles. A zenith angle beyond a half turn is brought to face I, and
// the direction of such a sight turned by a half turn, exactly, before that rounding, as the GSI
// reader does in its steps. None, or why it is refused; `folded` tells a zenith angle brought to
// face I.
std::optional<Reason> ExactAngle(const HeldAngle& angle, AngleUnit unit, Turn turn, double& grads, bool& folded) {
  if (!angle.exact) return Reason(Cause::kTooManyDigits, {});
  const Reason zenith_range(Cause::kZenithRange, {});
  // The exact value is magnitude * 10^scale, trailing zeros dropped.
  UInt128 magnitude = angle.word;
  std::int64_t scale = angle.scale;
  const bool negative = angle.negative;
  const bool ranged = turn != Turn::kDirection;
  if (ranged && negative && magnitude != 0) return zenith_range;
  if (magnitude == 0 && turn != Turn::kFaceTwo) {
    grads = negative ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (magnitude == 0) scale = 0;
  while (magnitude != 0 && magnitude % 10 == 0) {
    magnitude /= 10;
    ++scale;
  }
  // Far beyond a double either way, whatever the unit: an infinity, or a zero.
  if (scale > 330) return ranged ? zenith_range : Reason(Cause::kOverflow, {});
  if (scale < -360 && !ranged) {
    grads = negative ? -0.0 : 0.0;
    return std::nullopt;
  }
  // In the steps of a GSI unit (station/gsi_words.hpp): 1/100000 grad or degree, or for DMS a
  // tenth of a second; magnitude * 10^scale of them.
  char steps = unit == AngleUnit::kGrads ? '2' : '3';
  if (unit == AngleUnit::kDms && scale < 0 && magnitude != 0) {
    // D.MMSS and the seconds' decimals: held as a whole number of 10^-places degrees.
    const std::int64_t places = std::max<std::int64_t>(4, -scale);
    const UInt128 whole = magnitude * PowerOfTen(places + scale);
    magnitude = whole;  // places beyond 38: below 10^-19 degrees, no minute and no second
    if (places <= 38) {
      const UInt128 rest = whole % PowerOfTen(places);
      const UInt128 minutes = rest / PowerOfTen(places - 2);
      const UInt128 seconds = rest % PowerOfTen(places - 2);
      if (minutes > 59)
        return Reason(Cause::kMinutesOver59, {{"minutes", std::to_string(static_cast<unsigned>(minutes))}});
      if (seconds / PowerOfTen(places - 4) > 59) {
        return Reason(Cause::kSecondsOver59,
                      {{"seconds", std::to_string(static_cast<unsigned>(seconds / PowerOfTen(places - 4)))}});
      }
      magnitude = ((whole / PowerOfTen(places)) * 60 + minutes) * 60 * PowerOfTen(places - 4) + seconds;
    }
    steps = '4';
    scale = 5 - places;  // 10^-(places - 4) seconds, 10^(5 - places) tenths
  } else {
    scale += 5;
  }
  if (ranged) {
    if (scale > 0) {
      // A whole number of steps: beyond 10^9 of them, beyond a full turn in any unit.
      if (DigitCount(magnitude) + scale > 9) return zenith_range;
      magnitude *= PowerOfTen(scale);
      scale = 0;
    }
    const UInt128 half_steps = static_cast<UInt128>(HalfTurnSteps(steps));
    if (scale >= -30) {
      const UInt128 half = half_steps * PowerOfTen(-scale);
      if (magnitude > 2 * half) return zenith_range;
      folded = magnitude > half;
      if (turn == Turn::kZenith && folded) magnitude = 2 * half - magnitude;
      if (turn == Turn::kFaceTwo) magnitude = magnitude < half ? magnitude + half : magnitude - half;
    } else if (turn == Turn::kFaceTwo) {
      // Below 10^-11 steps: a half turn and so little more rounds to the half turn.
      magnitude = half_steps;
      scale = 0;
    }
  }
  grads = AngleGrads(magnitude, negative, steps, scale);
  if (std::isinf(grads)) return Reason(Cause::kOverflow, {});
  return std::nullopt;
}

}  // namespace

Reason NumberReason(const NumberResult& result) {
  switch (result.error) {
    case NumberError::kNoDigitAfterSign: return {Cause::kNoDigitAfterSign, {}};
    case NumberError::kNoExponentDigits: return {Cause::kNoExponentDigit, {}};
    case NumberError::kUnexpectedByte:
    case NumberError::kEmpty:
    case NumberError::kNone: break;
  }
  return {Cause::kUnexpectedByte, {{"at", std::to_string(result.position + 1)}}};
}

// The numbers a kind takes after its id, and of those the ones it needs: a station's coordinates
// may be left out, both of them; a reference's distance.
std::size_t RecordReader::FieldCount() const {
  switch (kind_) {
    case RecordKind::kStation: return 2;
    case RecordKind::kRef: return 4;
    case RecordKind::kPoint: return 2;
  }
  return 0;
}

std::size_t RecordReader::RequiredCount() const {
  switch (kind_) {
    case RecordKind::kStation: return 0;
    case RecordKind::kRef: return 3;
    case RecordKind::kPoint: return 2;
  }
  return 0;
}

// The first field missing of a record whose fixed fields ended after `fields`, if one is: a
// station's Y where its X stands alone.
std::optional<std::size_t> RecordReader::MissingField(std::size_t fields) const {
  if (kind_ == RecordKind::kStation && fields == 3) return 3;
  if (fields < required_end_) return fields;
  return std::nullopt;
}

std::string_view RecordReader::FieldName(std::size_t field) const {
  if (field == 1) return "id";
  constexpr std::string_view kStation[] = {"X", "Y"};
  constexpr std::string_view kRef[] = {"X", "Y", "direction", "distance"};
  constexpr std::string_view kPoint[] = {"direction", "distance"};
  const std::size_t value = field - 2;
  switch (kind_) {
    case RecordKind::kStation: return kStation[value];
    case RecordKind::kRef: return kRef[value];
    case RecordKind::kPoint: return kPoint[value];
  }
  return {};
}

// A field's role by its place, and where a key may stand, by its first byte: a number never starts
// with a letter, so a number that may be left out, or a point's distance written as s=S, is told
// from a key before it is read.
RecordReader::Role RecordReader::RoleOf(char first) const {
  if (field_ < 2) return field_ == 0 ? Role::kText : Role::kId;
  const bool letter = IsLetter(first);
  if (field_ < numbers_end_ && keys_ == 0) {
    const bool may_be_key = field_ >= required_end_ || (field_ == 3 && kind_ == RecordKind::kPoint);
    return letter && may_be_key ? Role::kWord : Role::kNumber;
  }
  return letter ? Role::kWord : Role::kText;
}

void RecordReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    // At the start of a line, a plain point record whole in the block is read at once.
    if (state_ == State::kBlanks && field_ == 0) {
      if (const std::size_t taken = TakePlainPoint(bytes); taken != 0) {
        bytes.remove_prefix(taken);
        continue;
      }
    }
    // Any other line, or the rest of the block, byte by byte as it comes.
    const void* const lf = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t line =
        lf == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
    lines_.FeedPieces(
        bytes.substr(0, line), [this](std::string_view piece) { TakeLineBytes(piece); }, [this] { EndLine(); });
    bytes.remove_prefix(line);
  }
}

namespace {

// A blank within a line: any byte up to 0x20 but the LF that ends it.
bool IsLineBlank(char c) {
  return static_cast<unsigned char>(c) <= kLastBlank && c != '\n';
}

}  // namespace

// The point record as a station file's lines mostly are, "point ID DIRECTION DISTANCE" and its LF
// within `bytes`: no key, no comment, the angles in grads, each number one that ReadPlainNumber
// reads, and no fault flag raised before it (the general path's Store would find it and refuse the
// line for a fault of whatever computed before). It is read at once, with no
// state kept between its bytes and no byte looked at twice, and handed out as the general path would
// hand it; the bytes it took, its LF included. 0 for every other line, nothing taken and nothing
// told: the general path reads it.
std::size_t RecordReader::TakePlainPoint(std::string_view bytes) {
  constexpr std::string_view kPoint = "point";
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  if (angles_ != AngleUnit::kGrads || bytes.size() <= kPoint.size() || !bytes.starts_with(kPoint) ||
      !IsLineBlank(p[kPoint.size()]) || FaultPending()) {
    return 0;
  }
  p += kPoint.size();
  const auto skip_blanks = [&] {
    while (p != end && IsLineBlank(*p)) ++p;
  };
  skip_blanks();
  const char* const id = p;
  while (p != end && !IsBlank(static_cast<unsigned char>(*p)) && *p != '#') ++p;
  const auto id_length = static_cast<std::size_t>(p - id);
  if (p == end || id_length == 0 || id_length > kMaxIdBytes || !IsLineBlank(*p)) return 0;
  PlainNumber numbers[2];
  for (PlainNumber& number : numbers) {
    skip_blanks();
    if (!ReadPlainNumber(p, end, number) || p == end || !IsBlank(static_cast<unsigned char>(*p))) return 0;
  }
  skip_blanks();
  if (p == end || *p != '\n') return 0;
  direction_ = {numbers[0].word, numbers[0].scale, numbers[0].negative, true};
  kind_ = RecordKind::kPoint;
  Record& record = plain_point_;
  record.id = std::string_view(id, id_length);
  record.line = line_;
  record.direction = numbers[0].value;
  record.distance = numbers[1].value;
  handler_.OnRecord(record);
  ++line_;
  return static_cast<std::size_t>(p + 1 - bytes.data());
}

void RecordReader::Finish() {
  EndLine();
}

void RecordReader::TakeLineBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    switch (state_) {
      case State::kSkipping: return;
      case State::kBlanks: {
        bytes.remove_prefix(CountBlanks(bytes));
        if (bytes.empty()) return;
        if (bytes.front() == '#') {
          state_ = State::kSkipping;
          return;
        }
        state_ = State::kField;
        text_length_ = 0;
        if (field_ == 1) id_length_ = 0;
        role_ = RoleOf(bytes.front());
        if (role_ == Role::kNumber) {
          scanner_.Reset();
          comma_seen_ = false;
        }
        break;
      }
      case State::kField: {
        std::string_view piece = bytes.substr(0, CountTokenBytes(bytes));
        piece = piece.substr(0, piece.find('#'));
        TakeFieldBytes(piece);
        if (state_ == State::kSkipping) return;  // refused: the rest of the line is skipped
        bytes.remove_prefix(piece.size());
        if (bytes.empty()) return;  // the field may go on in the next piece
        EndField();
        if (state_ == State::kField) state_ = bytes.front() == '#' ? State::kSkipping : State::kBlanks;
        break;
      }
    }
  }
}

void RecordReader::TakeFieldBytes(std::string_view bytes) {
  switch (role_) {
    case Role::kNumber:
    case Role::kValue: return TakeNumberBytes(bytes);
    case Role::kId: return Hold(bytes, id_, id_length_, Cause::kIdTooLong);
    case Role::kCode: return Hold(bytes, code_, code_length_, Cause::kCodeTooLong);
    case Role::kWord: {
      const std::size_t equals = bytes.find('=');
      KeepText(bytes.substr(0, equals));
      if (equals == std::string_view::npos) return;
      StartValue();
      if (state_ == State::kSkipping) return;
      return TakeFieldBytes(bytes.substr(equals + 1));
    }
    case Role::kText: return KeepText(bytes);
  }
}

// The id or the code, whole, up to kMaxIdBytes; a longer one is refused without being held.
void RecordReader::Hold(std::string_view bytes, char* held, std::size_t& length, Cause too_long) {
  if (bytes.size() > kMaxIdBytes - length) {
    Refuse({too_long, {{"bytes", std::to_string(kMaxIdBytes)}}});
    return;
  }
  std::memcpy(held + length, bytes.data(), bytes.size());
  length += bytes.size();
}

// The kind, an extra field or a key: only the first bytes are kept, for the message.
void RecordReader::KeepText(std::string_view bytes) {
  const std::size_t kept = std::min(bytes.size(), kMaxIdBytes - std::min(text_length_, kMaxIdBytes));
  std::memcpy(text_ + std::min(text_length_, kMaxIdBytes), bytes.data(), kept);
  text_length_ += bytes.size();
}

// The = of a KEY=VALUE field: the key is known to the record, and not given before on its line.
void RecordReader::StartValue() {
  const std::string_view text(text_, std::min(text_length_, kMaxIdBytes));
  const auto* known = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyText& k) {
    return text_length_ == k.name.size() && text == k.name && (k.kinds & (1U << static_cast<unsigned>(kind_))) != 0;
  });
  if (known == std::end(kKeys)) {
    Refuse({Cause::kUnknownKey, {{"kind", std::string(KindName(kind_))}, {"key", std::string(text)}}});
    return;
  }
  if (Has(known->key)) {
    Refuse({Cause::kKeyTwice, {{"kind", std::string(KindName(kind_))}, {"key", std::string(text)}}});
    return;
  }
  if (keys_ == 0) fixed_ = field_;
  keys_ |= 1U << static_cast<unsigned>(known->key);
  key_ = known->key;
  if (key_ == FieldKey::kCode) {
    role_ = Role::kCode;
    code_length_ = 0;
  } else {
    role_ = Role::kValue;
    scanner_.Reset();
    comma_seen_ = false;
  }
}

// Up to its first comma a number reads the same either way: the comma scanner starts there as a
// copy of the scanner, so that no byte of the field need be held.
void RecordReader::TakeNumberBytes(std::string_view bytes) {
  if (comma_seen_) {
    comma_scanner_.Feed(bytes);
    after_comma_ = after_comma_ || !bytes.empty();
  } else if (const std::size_t comma = bytes.find(','); comma != std::string_view::npos) {
    scanner_.Feed(bytes.substr(0, comma));
    comma_scanner_ = scanner_;
    comma_scanner_.Feed('.');
    comma_scanner_.Feed(bytes.substr(comma + 1));
    comma_seen_ = true;
    after_comma_ = comma + 1 < bytes.size();
    bytes.remove_prefix(comma);
  }
  scanner_.Feed(bytes);
}

// Whether the refused number field would be a number with its first comma read as a point, and
// the comma is not its last byte (a comma after a number separates fields, as in "100, 200").
bool RecordReader::DecimalComma() const {
  return comma_seen_ && after_comma_ && comma_scanner_.Finish().valid;
}

// What messages call the field being read: its place's name, or its key's.
std::string_view RecordReader::CurrentName() const {
  return role_ == Role::kValue || role_ == Role::kCode ? KeyName(key_) : FieldName(field_);
}

void RecordReader::RefuseNumber(const NumberResult& result) {
  Refuse({DecimalComma() ? Cause::kDecimalComma : Cause::kNotANumber,
          {{"field", std::string(CurrentName())}},
          NumberReason(result)});
}

// The number field just read, as a double: true, or false with the line refused.
[[gnu::always_inline]] inline bool RecordReader::TakeNumber(double& value) {
  const NumberResult result = scanner_.Finish();
  if (!result.valid) {
    RefuseNumber(result);
    return false;
  }
  try {
    value = Store(result.value);
  } catch (const EMathError&) {
    RefuseField(CurrentName(), {Cause::kOverflow, {}});
    return false;
  }
  return true;
}

// The angle just read, `value` its double, to grads: in grads the double is the nearest to the exact
// value already, but for a zenith angle beyond a half turn (or below 0), which the exact conversion
// takes too; a zenith angle so brought to face I turns its sight's direction. True, or false with
// the line refused.
bool RecordReader::TakeAngle(bool zenith, double& value) {
  if (angles_ == AngleUnit::kGrads && (!zenith || (value >= 0 && value <= 200))) return true;
  bool folded = false;
  std::optional<Reason> fault = ExactAngle(zenith ? HoldAngle(scanner_) : direction_, angles_,
                                           zenith ? Turn::kZenith : Turn::kDirection, value, folded);
  if (!fault && folded) {
    double& direction = values_[kind_ == RecordKind::kPoint ? 0 : 2];
    fault = ExactAngle(direction_, angles_, Turn::kFaceTwo, direction, folded);
    if (fault) {
      RefuseField(FieldName(kind_ == RecordKind::kPoint ? 2 : 4), *fault);
      return false;
    }
  }
  if (!fault) return true;
  RefuseField(CurrentName(), *fault);
  return false;
}

void RecordReader::EndField() {
  const std::string_view text(text_, std::min(text_length_, kMaxIdBytes));
  switch (role_) {
    case Role::kId: break;
    case Role::kNumber: {
      double& value = values_[field_ - 2];
      if (!TakeNumber(value)) return;
      // The directions, a point's first number and a reference's third, held for a face II
      // sight, which turns its direction exactly.
      if (field_ == (kind_ == RecordKind::kPoint ? 2U : 4U)) {
        direction_ = HoldAngle(scanner_);
        if (angles_ != AngleUnit::kGrads && !TakeAngle(false, value)) return;
      }
      break;
    }
    case Role::kValue: {
      if (scanner_.Finish().error == NumberError::kEmpty) {
        RefuseField(KeyName(key_), {Cause::kNoValue, {}});
        return;
      }
      double& value = keyed_[static_cast<std::size_t>(key_)];
      if (!TakeNumber(value)) return;
      if (key_ == FieldKey::kZenith && !TakeAngle(true, value)) return;
      break;
    }
    case Role::kCode: {
      if (code_length_ == 0) {
        RefuseField(KeyName(FieldKey::kCode), {Cause::kNoValue, {}});
        return;
      }
      break;
    }
    case Role::kWord:
      // No =: in a point's distance, a number that starts with a letter, refused as the scanner
      // refuses it; elsewhere an extra field.
      if (field_ < 2 + FieldCount()) {
        scanner_.Reset();
        comma_seen_ = false;
        scanner_.Feed(static_cast<unsigned char>(text_[0]));
        double value = 0;
        TakeNumber(value);
        return;
      }
      [[fallthrough]];
    case Role::kText: {
      if (field_ == 0) {
        const auto* known = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindText& k) {
          return text_length_ == k.name.size() && text == k.name;
        });
        if (known == std::end(kKinds)) {
          Refuse({Cause::kUnknownRecord, {{"text", std::string(text)}}});
          return;
        }
        kind_ = known->kind;
        numbers_end_ = 2 + FieldCount();
        required_end_ = 2 + RequiredCount();
      } else {
        Refuse({Cause::kExtraField, {{"kind", std::string(KindName(kind_))}, {"text", std::string(text)}}});
        return;
      }
      break;
    }
  }
  ++field_;
}

void RecordReader::EndLine() {
  if (state_ == State::kField) EndField();
  if (!refused_ && field_ > 0) {
    const std::optional<std::size_t> missing = keys_ == 0 ? MissingField(field_) : std::nullopt;
    if (missing || (keys_ != 0 && !KeysComplete())) {
      if (!refused_) RefuseMissing(*missing);
    } else {
      const std::size_t fixed = keys_ == 0 ? field_ : fixed_;
      Record record;
      record.kind = kind_;
      record.id = std::string_view(id_, id_length_);
      record.line = line_;
      if (kind_ == RecordKind::kPoint) {
        record.direction = values_[0];
        record.distance = values_[1];
      } else {
        record.has_coordinates = fixed >= 4;
        record.x = record.has_coordinates ? values_[0] : 0;
        record.y = record.has_coordinates ? values_[1] : 0;
        if (kind_ == RecordKind::kRef) {
          record.direction = values_[2];
          record.has_distance = fixed >= 6;
          record.distance = record.has_distance ? values_[3] : 0;
        }
      }
      if (keys_ != 0) FillKeys(record);
      handler_.OnRecord(record);
    }
  }
  ++line_;
  field_ = 0;
  keys_ = 0;
  refused_ = false;
  state_ = State::kBlanks;
}

// Whether a line with keys has its fields: where a key came first the fixed fields ended, and a
// point's distance may be its s and z; s needs z. False, with the line refused.
bool RecordReader::KeysComplete() {
  const std::optional<std::size_t> missing = MissingField(fixed_);
  if (missing && !(kind_ == RecordKind::kPoint && fixed_ == 3 && Has(FieldKey::kSlope))) {
    RefuseMissing(*missing);
  } else if (Has(FieldKey::kSlope) && !Has(FieldKey::kZenith)) {
    Refuse({Cause::kSlopeWithoutZenith, {{"kind", std::string(KindName(kind_))}}});
  }
  return !refused_;
}

// The record's keyed values; a point without its distance gets it from s and z, as a GSI sight does.
void RecordReader::FillKeys(Record& record) const {
  const auto given = [&](FieldKey key) { return Has(key) ? std::optional<double>(Keyed(key)) : std::nullopt; };
  if (kind_ == RecordKind::kStation) {
    record.station_height = given(FieldKey::kHeight);
    record.instrument_height = given(FieldKey::kInstrument);
    return;
  }
  record.height = given(FieldKey::kHeight);
  record.zenith = given(FieldKey::kZenith);
  record.slope = given(FieldKey::kSlope);
  record.target_height = given(FieldKey::kTarget);
  if (Has(FieldKey::kCode)) record.code = std::string_view(code_, code_length_);
  if (kind_ == RecordKind::kPoint && fixed_ == 3) record.distance = HorizontalDistance(*record.slope, *record.zenith);
  // A reference's slope distance gives its horizontal one where none is given, for a free station.
  if (kind_ == RecordKind::kRef && !record.has_distance && record.slope) {
    record.distance = HorizontalDistance(*record.slope, *record.zenith);
    record.has_distance = true;
  }
}

void RecordReader::RefuseField(std::string_view field, const Reason& fault) {
  Refuse({Cause::kBadField, {{"field", std::string(field)}}, fault});
}

void RecordReader::RefuseMissing(std::size_t field) {
  Refuse({Cause::kMissingField, {{"kind", std::string(KindName(kind_))}, {"field", std::string(FieldName(field))}}});
}

void RecordReader::Refuse(const Reason& reason) {
  refused_ = true;
  state_ = State::kSkipping;
  RefusedLine refused;
  refused.line = line_;
  refused.reason = reason;
  // The kind is known from field 1 on (field_ counts the fields taken), the id from field 2 on.
  refused.kind_known = field_ >= 1;
  refused.kind = kind_;
  if (field_ >= 2) refused.id = std::string_view(id_, id_length_);
  handler_.OnRefused(refused);
}

}  // namespace polar::station
