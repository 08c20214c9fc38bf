#include "numtext/text_to_double.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "numtext/decimal_to_double.hpp"
#include "numtext/eight_bytes.hpp"

namespace polar {

namespace {

// Where the scale and the exponent stop growing: their sum stays far inside int64, and a scale
// this large is beyond every range anyway.
constexpr std::int64_t kCountLimit = std::int64_t{1} << 59;

// value + by, held within +-kCountLimit; |by| <= 2^59 as well, so the sum cannot overflow.
std::int64_t SaturatingAdd(std::int64_t value, std::int64_t by) {
  return std::clamp(value + by, -kCountLimit, kCountLimit);
}

// The number of bytes from `from` to `to`, no more than kCountLimit.
std::int64_t CappedLength(const char* from, const char* to) {
  return std::min<std::int64_t>(to - from, kCountLimit);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSign(char c) {
  return c == '+' || c == '-';
}

bool IsExponentLetter(char c) {
  return c == 'E' || c == 'e';
}

// Eight bytes at a time: the order of the bytes does not matter to the tests below.
using eight_bytes::AllDigits;
using eight_bytes::kEachByte;
}  // namespace

const char* NumberScanner::TakeDigits(const char* p, const char* end, bool fraction) {
  if (kept_ == 0 && *p == '0') {
    // Leading zeros: only a fraction's scale moves.
    const char* z = p;
    while (end - z >= 8 && eight_bytes::Load(z) == '0' * kEachByte) z += 8;
    while (z != end && *z == '0') ++z;
    if (fraction) shift_ = SaturatingAdd(shift_, -CappedLength(p, z));
    p = z;
    if (p == end || !IsDigit(*p)) return p;
  }
  // The first 19 significant digits as an integer, the rest as they are, up to kMaxDigits in all:
  // shift_ moves by no more than that here, so it needs no clamping.
  const char* const first = p;
  if (kept_ < kWordDigits) {
    const std::size_t room = kWordDigits - kept_;
    const char* const stop = static_cast<std::size_t>(end - p) < room ? end : p + room;
    std::uint64_t word = word_;
    for (; p != stop; ++p) {
      const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
      if (digit > 9) break;
      word = word * 10 + digit;
    }
    word_ = word;
    kept_ += static_cast<std::size_t>(p - first);
    if (p != stop || p == end) {
      if (fraction) shift_ -= p - first;
      return p;
    }
  }
  if (kept_ < kMaxDigits) {
    // A local pointer: a store through digits_ could otherwise alias every member.
    char* const out = digits_ + (kept_ - kWordDigits);
    const char* const from = p;
    const std::size_t room = kMaxDigits - kept_;
    const char* const stop = static_cast<std::size_t>(end - p) < room ? end : p + room;
    for (; p != stop && IsDigit(*p); ++p) out[p - from] = *p;
    kept_ += static_cast<std::size_t>(p - from);
  }
  if (fraction) shift_ -= p - first;
  if (kept_ < kMaxDigits) return p;
  // Past the kept digits: whether any is nonzero, and for integer digits the scale.
  const char* const dropped = p;
  std::uint64_t nonzero = 0;
  while (end - p >= 8) {
    const std::uint64_t v = eight_bytes::Load(p);
    if (!AllDigits(v)) break;
    nonzero |= v ^ ('0' * kEachByte);
    p += 8;
  }
  for (; p != end && IsDigit(*p); ++p) nonzero |= static_cast<unsigned char>(*p - '0');
  if (nonzero != 0) dropped_nonzero_ = true;
  if (!fraction) shift_ = SaturatingAdd(shift_, CappedLength(dropped, p));
  return p;
}

const char* NumberScanner::TakeExponentDigits(const char* p, const char* end) {
  for (; p != end && IsDigit(*p); ++p) {
    exponent_ = std::min(exponent_ * 10 + (*p - '0'), kCountLimit);  // from at most 2^59: no overflow
  }
  return p;
}

// The parts of the syntax one after the other, in the order they stand in a token; the piece is
// entered at the state the last one ended in. Each part runs to the end of the piece (return), or
// hands over to the part that follows by falling through, or rejects the byte it stopped at
// (break). The integer digits hand an exponent letter to the fraction's case untouched, where no
// fraction digit can come first: every case works alike for every state that reaches it.
void NumberScanner::Feed(std::string_view bytes) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const std::size_t base = length_;
  length_ = bytes.size() > std::numeric_limits<std::size_t>::max() - length_ ? std::numeric_limits<std::size_t>::max()
                                                                             : length_ + bytes.size();
  const char* p = begin;
  if (p == end) return;
  switch (state_) {
    case State::kRejected: return;
    case State::kStart:
      if (IsSign(*p)) {
        negative_ = *p == '-';
        state_ = State::kSign;
        if (++p == end) return;
      }
      [[fallthrough]];
    case State::kSign:
    case State::kInteger:
      if (IsDigit(*p)) {
        state_ = State::kInteger;
        p = TakeDigits(p, end, false);
        if (p == end) return;
      }
      if (*p == '.') {
        state_ = State::kFraction;
        if (++p == end) return;
      } else if (!IsExponentLetter(*p)) {
        break;
      }
      [[fallthrough]];
    case State::kFraction:
      if (IsDigit(*p)) {
        p = TakeDigits(p, end, true);
        if (p == end) return;
      }
      if (!IsExponentLetter(*p)) break;
      state_ = State::kExponentLetter;
      if (++p == end) return;
      [[fallthrough]];
    case State::kExponentLetter:
      if (IsSign(*p)) {
        exponent_negative_ = *p == '-';
        state_ = State::kExponentSign;
        if (++p == end) return;
      }
      [[fallthrough]];
    case State::kExponentSign:
    case State::kExponentDigits:
      if (!IsDigit(*p)) break;
      state_ = State::kExponentDigits;
      p = TakeExponentDigits(p, end);
      if (p == end) return;
      break;
  }
  state_ = State::kRejected;
  error_ = NumberError::kUnexpectedByte;
  error_position_ = base + static_cast<std::size_t>(p - begin);
}

NumberResult NumberScanner::Finish() const {
  switch (state_) {
    case State::kRejected: return {false, 0, error_, error_position_};
    case State::kStart: return {false, 0, NumberError::kEmpty, 0};
    case State::kSign: return {false, 0, NumberError::kNoDigitAfterSign, length_};
    case State::kExponentLetter:
    case State::kExponentSign: return {false, 0, NumberError::kNoExponentDigits, length_};
    case State::kInteger:
    case State::kFraction:
    case State::kExponentDigits: break;
  }
  double magnitude = 0;
  bool negative = false;
  if (kept_ != 0) magnitude = NearestDouble(ExactDecimal(negative));
  return {true, static_cast<Real>(negative_ ? -magnitude : magnitude), NumberError::kNone, 0};
}

NumberResult ParseNumber(std::string_view token) {
  const char* p = token.data();
  const char* const end = p + token.size();
  if (PlainNumber plain; ReadPlainNumber(p, end, plain) && p == end) {
    return {true, static_cast<Real>(plain.value), NumberError::kNone, 0};
  }
  NumberScanner scanner;
  scanner.Feed(token);
  return scanner.Finish();
}

}  // namespace polar
