#include "numtext/text_to_double.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "numtext/powers_of_five.hpp"

namespace polar {

namespace {

__extension__ typedef unsigned __int128 U128;

// Where the scale and the exponent stop growing: their sum stays far inside int64, and a scale
// this large is beyond every range anyway.
constexpr std::int64_t kCountLimit = std::int64_t{1} << 59;

std::int64_t Moved(std::int64_t value, std::int64_t by) {
  return std::clamp(value + by, -kCountLimit, kCountLimit);  // |by| <= 2^59 as well: no overflow
}

std::int64_t Distance(const char* from, const char* to) {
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
constexpr std::uint64_t kEachByte = 0x0101010101010101;

std::uint64_t Load8(const char* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// All eight bytes '0' to '9': each has the high nibble 3, and adding 6 (which carries out of no
// such byte) keeps it there only for 0x30 to 0x39.
bool AllDigits(std::uint64_t v) {
  constexpr std::uint64_t kHighNibbles = 0xF0 * kEachByte;
  return (v & kHighNibbles) == 0x30 * kEachByte && ((v + 0x06 * kEachByte) & kHighNibbles) == 0x30 * kEachByte;
}

constexpr std::size_t kWordDigits = NumberScanner::kWordDigits;

// 10^k for k = 0 to 19, exact in 64 bits.
constexpr std::uint64_t kIntegerPowerOfTen[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// 10^k for k = 0 to 22, every one exact in a double (5^22 < 2^53).
constexpr double kExactPowerOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int kSignificandBits = 52;  // stored, the leading 1 of a normal double not counted
constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000;

// A decimal value: its `count` significant digits (the first nonzero) as an integer times
// 10^scale, plus something below 10^scale when `more`.
struct Decimal {
  std::uint64_t word;  // the first 19 digits, or all of them if fewer, as an integer
  const char* rest;    // '0' to '9': the digits after the first 19
  std::size_t count;
  bool more;
  std::int64_t scale;
};

// The decimal value w * 10^q (1 <= w < 2^64, q within the table) against the doubles.
struct Approximation {
  bool decided;        // `bits` is the double nearest to w * 10^q
  std::uint64_t bits;  // when decided, that double's bits (infinity beyond the largest)
  // When not decided, the bits of a double at or below w * 10^q, less than one unit of its last
  // place (and a hair) below it.
  std::uint64_t below;
};

// The nearest double to w * 10^q by one 64 x 128-bit product (the Eisel-Lemire way).
//
// w * 10^q = w' * 5^q * 2^(q - lz) with w' = w * 2^lz normalized to the top bit, and 5^q is
// (s + f) * 2^e with the table's truncated s and 0 <= f < 1, so the product P = w' * s of 192 bits
// lies at or below w' * 5^q by less than w' < 2^64, a carry into the middle word at most. The bits
// that decide the rounding (the last kept bit, the next one, whether any after it is nonzero) are
// therefore P's own unless the bits between the round bit and the low word are all ones; and the
// bits after the round bit are all zero only when P is exact (f = 0) and its own are.
Approximation Approximate(std::uint64_t w, int q) {
  const auto& power = kPowerOfFive[q - kPowerOfFiveLow];
  const int lz = std::countl_zero(w);
  w <<= lz;
  const U128 upper_product = U128{w} * power[0];
  const U128 lower_product = U128{w} * power[1];
  const std::uint64_t low = static_cast<std::uint64_t>(lower_product);
  const U128 middle_sum = static_cast<std::uint64_t>(upper_product) + (lower_product >> 64);
  const std::uint64_t middle = static_cast<std::uint64_t>(middle_sum);
  const std::uint64_t high =
      static_cast<std::uint64_t>(upper_product >> 64) + static_cast<std::uint64_t>(middle_sum >> 64);

  // P's leading bit is bit 190 or 191; floor(q log2 5) is (q * 152170) >> 16 over the whole
  // table (checked by its generator). The value's leading bit stands at 2^(biased - 1023).
  const int top = static_cast<int>(high >> 63);
  const int biased = 190 + top + ((q * 152170) >> 16) - 127 + q - lz + 1023;
  if (biased >= 2047) return {true, kInfinityBits, 0};  // P is at or below the value: 2^1024 or more
  // Below 2^-1076 (1 + 2^-126), under half the smallest subnormal: 0. Just below that half,
  // 2^-1075, whether the value reaches it is for the exact decision.
  if (biased < -53) return {true, 0, 0};
  if (biased == -53) return {false, 0, 0};

  // 53 bits and the round bit for a normal double, fewer below 2^-1022 (ulp 2^-1074): at most 63.
  const int shift = 64 - kSignificandBits - 3 + top + (biased <= 0 ? 1 - biased : 0);
  const std::uint64_t rest_mask = (std::uint64_t{1} << shift) - 1;
  const std::uint64_t rest = high & rest_mask;
  std::uint64_t m = high >> shift;
  const bool round_bit = (m & 1) != 0;
  m >>= 1;
  // A normal double's m includes its leading 1, which adds the biased exponent's last unit.
  const std::uint64_t base = static_cast<std::uint64_t>(std::max(biased, 1) - 1) << kSignificandBits;
  if (rest == rest_mask && middle == ~std::uint64_t{0}) return {false, 0, base + m};
  const bool exact = q >= 0 && q <= 55;  // 5^q has at most 128 bits: s = 5^q
  const bool after = rest != 0 || middle != 0 || low != 0 || !exact;
  if (round_bit && (after || (m & 1) != 0)) ++m;  // a carry into the exponent is right too
  return {true, std::min(base + m, kInfinityBits), 0};
}

// A natural number of fixed capacity in 64-bit limbs, least significant first. The largest one
// made below is about 2,600 bits: the halfway point times 5^1091 (the deepest scale of a value
// not known to round to zero: 10^-324 written with 768 digits), or the kept digits, below 10^768,
// shifted by no more than the two sides' difference.
class BigNatural {
 public:
  static constexpr int kLimbs = 44;

  explicit BigNatural(std::uint64_t v) {
    limbs_[0] = v;
    size_ = v != 0 ? 1 : 0;
  }

  // this = this * factor + addend.
  void MultiplyAdd(std::uint64_t factor, std::uint64_t addend) {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const U128 t = U128{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    if (carry != 0) limbs_[size_++] = carry;
  }

  void MultiplyByPowerOfFive(std::int64_t k) {
    constexpr std::uint64_t kFiveTo27 = 7450580596923828125ULL;  // the largest power of 5 in 63 bits
    for (; k >= 27; k -= 27) MultiplyAdd(kFiveTo27, 0);
    std::uint64_t rest = 1;
    for (; k > 0; --k) rest *= 5;
    MultiplyAdd(rest, 0);
  }

  void ShiftLeft(std::int64_t bits) {
    if (size_ == 0) return;
    const int words = static_cast<int>(bits / 64);
    const int rest = static_cast<int>(bits % 64);
    limbs_[size_ + words] = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      if (rest != 0) limbs_[i + words + 1] |= limbs_[i] >> (64 - rest);
      limbs_[i + words] = limbs_[i] << rest;
    }
    for (int i = 0; i < words; ++i) limbs_[i] = 0;
    size_ += words + 1;
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  friend int Compare(const BigNatural& a, const BigNatural& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  std::uint64_t limbs_[kLimbs];  // the first size_ are the number; the rest are not read
  int size_;
};

// The nearest double to the decimal value, given a double `below` at most one unit (and a hair)
// below it: `below` or the next double up, whichever side of the halfway point between them the
// value lies, by an exact comparison.
std::uint64_t Decide(const Decimal& d, std::uint64_t below) {
  const int field = static_cast<int>(below >> kSignificandBits);
  const std::uint64_t fraction = below & ((std::uint64_t{1} << kSignificandBits) - 1);
  const std::uint64_t m = field == 0 ? fraction : fraction | (std::uint64_t{1} << kSignificandBits);
  // The halfway point (2m + 1) * 2^g; the last place of `below` is 2^(g + 1).
  const std::int64_t g = (field == 0 ? -1074 : field - 1075) - 1;

  // The digits as an integer, 19 at a time.
  BigNatural digits(d.word);
  const std::size_t rest = d.count > kWordDigits ? d.count - kWordDigits : 0;
  for (std::size_t i = 0; i < rest; i += kWordDigits) {
    const std::size_t piece = std::min(rest - i, kWordDigits);
    std::uint64_t chunk = 0;
    for (std::size_t k = i; k < i + piece; ++k) chunk = chunk * 10 + static_cast<std::uint64_t>(d.rest[k] - '0');
    digits.MultiplyAdd(kIntegerPowerOfTen[piece], chunk);
  }
  BigNatural halfway(2 * m + 1);
  // digits * 5^scale * 2^scale against (2m + 1) * 2^g, the powers of five on one side.
  if (d.scale >= 0) {
    digits.MultiplyByPowerOfFive(d.scale);
  } else {
    halfway.MultiplyByPowerOfFive(-d.scale);
  }
  if (d.scale > g) {
    digits.ShiftLeft(d.scale - g);
  } else {
    halfway.ShiftLeft(g - d.scale);
  }
  int order = Compare(digits, halfway);
  if (order == 0 && d.more) order = 1;  // the digits after the kept ones lift it off the point
  if (order > 0 || (order == 0 && (m & 1) != 0)) return below + 1;
  return below;
}

// A leading digit at 10^309 or above: 10^309 or more, beyond 2^1024. At 10^-325 or below: under
// 10^-324, below 2^-1075, half the smallest subnormal.
constexpr std::int64_t kOverflowLead = 309;
constexpr std::int64_t kZeroLead = -325;

// The nearest double to a nonzero decimal value, ties to even; an infinity beyond the largest.
double NearestDouble(const Decimal& d) {
  const std::int64_t lead = d.scale + static_cast<std::int64_t>(d.count) - 1;
  if (lead >= kOverflowLead) return std::numeric_limits<double>::infinity();
  if (lead <= kZeroLead) return 0;

  const std::size_t n = std::min(d.count, kWordDigits);
  const std::uint64_t w = d.word;
  bool cut = d.more;
  for (std::size_t k = 0; k + n < d.count && !cut; ++k) cut = d.rest[k] != '0';
  // Here -342 <= q <= 308, the table's range.
  const int q = static_cast<int>(d.scale + static_cast<std::int64_t>(d.count - n));

  // Both w and 10^|q| exact in a double: one correctly rounded operation.
  constexpr std::uint64_t kExactInteger = std::uint64_t{1} << 53;
  if (!cut && w <= kExactInteger && static_cast<unsigned>(q + 22) <= 44) {  // -22 <= q <= 22
    const double x = static_cast<double>(w);
    return q >= 0 ? x * kExactPowerOfTen[q] : x / kExactPowerOfTen[-q];
  }

  // With digits cut the value lies in [w, w + 1) * 10^q: where both ends round alike, so does the
  // value (w + 1 <= 10^19 does not overflow).
  const Approximation a = Approximate(w, q);
  if (a.decided) {
    if (!cut || a.bits == kInfinityBits) return std::bit_cast<double>(a.bits);
    const Approximation b = Approximate(w + 1, q);
    if (b.decided && b.bits == a.bits) return std::bit_cast<double>(a.bits);
  }
  // Otherwise the value lies within a unit of the last place (and a hair) above a double that is
  // either the nearest to w * 10^q (a halfway point just above it being crossed within
  // [w, w + 1) * 10^q) or one at or below w * 10^q: that double or the next one up.
  return std::bit_cast<double>(Decide(d, a.decided ? a.bits : a.below));
}

}  // namespace

const char* NumberScanner::TakeDigits(const char* p, const char* end) {
  const bool fraction = state_ == State::kFraction;
  if (kept_ == 0 && *p == '0') {
    // Leading zeros: only a fraction's scale moves.
    const char* z = p;
    while (end - z >= 8 && Load8(z) == '0' * kEachByte) z += 8;
    while (z != end && *z == '0') ++z;
    if (fraction) shift_ = Moved(shift_, -Distance(p, z));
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
    const std::uint64_t v = Load8(p);
    if (!AllDigits(v)) break;
    nonzero |= v ^ ('0' * kEachByte);
    p += 8;
  }
  for (; p != end && IsDigit(*p); ++p) nonzero |= static_cast<unsigned char>(*p - '0');
  if (nonzero != 0) dropped_nonzero_ = true;
  if (!fraction) shift_ = Moved(shift_, Distance(dropped, p));
  return p;
}

const char* NumberScanner::TakeExponentDigits(const char* p, const char* end) {
  for (; p != end && IsDigit(*p); ++p) {
    exponent_ = std::min(exponent_ * 10 + (*p - '0'), kCountLimit);  // from at most 2^59: no overflow
  }
  return p;
}

// The parts of the syntax one after the other, entered at the state the last piece ended in; each
// part runs to the end of the piece or hands over to the next.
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
        p = TakeDigits(p, end);
        if (p == end) return;
      }
      if (*p == '.') {
        state_ = State::kFraction;
      } else if (IsExponentLetter(*p)) {
        state_ = State::kExponentLetter;
      } else {
        break;
      }
      if (++p == end) return;
      [[fallthrough]];
    case State::kFraction:
      if (state_ == State::kFraction) {  // not when the integer digits went on to the exponent
        if (IsDigit(*p)) {
          p = TakeDigits(p, end);
          if (p == end) return;
        }
        if (!IsExponentLetter(*p)) break;
        state_ = State::kExponentLetter;
        if (++p == end) return;
      }
      [[fallthrough]];
    case State::kExponentLetter:
      if (state_ == State::kExponentLetter && IsSign(*p)) {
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
  if (kept_ != 0) {
    // Each term lies within +-2^59, so the sum cannot overflow.
    const std::int64_t scale = shift_ + (exponent_negative_ ? -exponent_ : exponent_);
    magnitude = NearestDouble({word_, digits_, kept_, dropped_nonzero_, scale});
  }
  return {true, static_cast<Real>(negative_ ? -magnitude : magnitude), NumberError::kNone, 0};
}

NumberResult ParseNumber(std::string_view token) {
  NumberScanner scanner;
  scanner.Feed(token);
  return scanner.Finish();
}

}  // namespace polar
