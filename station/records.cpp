#include "station/records.hpp"

#include <algorithm>
#include <cstring>

#include "numtext/blanks.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"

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

// Added to the message of a number written with a decimal comma.
constexpr std::string_view kDecimalPointHint = "; the decimal point is '.'";

std::string_view KindName(RecordKind kind) {
  for (const KindText& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return {};
}

}  // namespace

std::string NumberReason(const NumberResult& result) {
  switch (result.error) {
    case NumberError::kNoDigitAfterSign: return "no digit after the sign";
    case NumberError::kNoExponentDigits: return "no digit in the exponent";
    case NumberError::kUnexpectedByte:
    case NumberError::kEmpty:
    case NumberError::kNone: break;
  }
  return "unexpected byte at " + std::to_string(result.position + 1);
}

std::size_t RecordReader::FieldCount() const {
  switch (kind_) {
    case RecordKind::kStation: return 2;
    case RecordKind::kRef: return 3;
    case RecordKind::kPoint: return 2;
  }
  return 0;
}

std::string_view RecordReader::FieldName(std::size_t field) const {
  if (field == 1) return "id";
  constexpr std::string_view kStation[] = {"X", "Y"};
  constexpr std::string_view kRef[] = {"X", "Y", "direction"};
  constexpr std::string_view kPoint[] = {"direction", "distance"};
  const std::size_t value = field - 2;
  switch (kind_) {
    case RecordKind::kStation: return kStation[value];
    case RecordKind::kRef: return kRef[value];
    case RecordKind::kPoint: return kPoint[value];
  }
  return {};
}

void RecordReader::Feed(std::string_view bytes) {
  lines_.FeedPieces(
      bytes, [this](std::string_view piece) { TakeLineBytes(piece); }, [this] { EndLine(); });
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
        if (field_ >= 2) {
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
  if (field_ >= 2 && field_ < 2 + FieldCount()) return TakeNumberBytes(bytes);
  if (field_ == 1) {
    if (bytes.size() > kMaxIdBytes - id_length_) {
      Refuse("id longer than 64 bytes");
      return;
    }
    std::memcpy(id_ + id_length_, bytes.data(), bytes.size());
    id_length_ += bytes.size();
    return;
  }
  // The kind, or an extra field: only the first bytes are kept, for the message.
  const std::size_t kept = std::min(bytes.size(), kMaxIdBytes - std::min(text_length_, kMaxIdBytes));
  std::memcpy(text_ + std::min(text_length_, kMaxIdBytes), bytes.data(), kept);
  text_length_ += bytes.size();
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

void RecordReader::EndField() {
  const std::string_view text(text_, std::min(text_length_, kMaxIdBytes));
  if (field_ == 0) {
    const auto* known = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindText& k) {
      return text_length_ == k.name.size() && text == k.name;
    });
    if (known == std::end(kKinds)) {
      Refuse("unknown record '" + std::string(text) + "'");
      return;
    }
    kind_ = known->kind;
  } else if (field_ >= 2 && field_ < 2 + FieldCount()) {
    const NumberResult result = scanner_.Finish();
    if (!result.valid) {
      std::string reason = std::string(FieldName(field_)) + ": not a number (" + NumberReason(result) + ")";
      if (DecimalComma()) reason += kDecimalPointHint;
      Refuse(reason);
      return;
    }
    try {
      values_[field_ - 2] = Store(result.value);
    } catch (const EMathError&) {
      Refuse(std::string(FieldName(field_)) + ": beyond the range of a double");
      return;
    }
  } else if (field_ >= 2) {
    Refuse(std::string(KindName(kind_)) + ": extra field '" + std::string(text) + "'");
    return;
  }
  ++field_;
}

void RecordReader::EndLine() {
  if (state_ == State::kField) EndField();
  if (!refused_ && field_ > 0) {
    if (field_ < 2 + FieldCount()) {
      Refuse(std::string(KindName(kind_)) + ": missing field " + std::string(FieldName(field_)));
    } else {
      Record record;
      record.kind = kind_;
      record.id = std::string_view(id_, id_length_);
      record.line = line_;
      if (kind_ == RecordKind::kPoint) {
        record.direction = values_[0];
        record.distance = values_[1];
      } else {
        record.x = values_[0];
        record.y = values_[1];
        record.direction = kind_ == RecordKind::kRef ? values_[2] : 0;
      }
      handler_.OnRecord(record);
    }
  }
  ++line_;
  field_ = 0;
  refused_ = false;
  state_ = State::kBlanks;
}

void RecordReader::Refuse(std::string_view reason) {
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
