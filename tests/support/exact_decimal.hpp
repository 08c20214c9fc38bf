// An exact decimal reference for checking the number reader: big natural numbers, exact
// comparisons of a decimal value with the midpoints between doubles, the nearest double, and a
// reading of a token's text of its own.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "rtl/bits.hpp"

namespace polar::testing {

// A natural number in 32-bit limbs, fixed capacity: enough for every comparison made below.
class BigNat {
 public:
  static constexpr int kLimbs = 160;

  BigNat() = default;
  explicit BigNat(UInt128 v) {
    for (; v != 0; v >>= 32) limbs_[size_++] = static_cast<std::uint32_t>(v);
  }

  // this = this * factor + addend.
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t t = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) Push(static_cast<std::uint32_t>(carry));
  }

  void MultiplySmall(std::uint32_t factor) { MultiplyAdd(factor, 0); }

  [[nodiscard]] bool IsZero() const { return size_ == 0; }

  [[nodiscard]] BigNat Times(const BigNat& other) const {
    BigNat product;
    if (size_ == 0 || other.size_ == 0) return product;
    product.size_ = size_ + other.size_;
    Check(product.size_);
    for (int i = 0; i < size_; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; j < other.size_; ++j) {
        const std::uint64_t t = std::uint64_t{limbs_[i]} * other.limbs_[j] + product.limbs_[i + j] + carry;
        product.limbs_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      product.limbs_[i + other.size_] = static_cast<std::uint32_t>(carry);
    }
    product.Trim();
    return product;
  }

  [[nodiscard]] BigNat ShiftedLeft(int bits) const {
    BigNat shifted;
    if (size_ == 0) return shifted;
    const int words = bits / 32;
    const int rest = bits % 32;
    shifted.size_ = size_ + words + 1;
    Check(shifted.size_);
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t t = std::uint64_t{limbs_[i]} << rest;
      shifted.limbs_[i + words] |= static_cast<std::uint32_t>(t);
      shifted.limbs_[i + words + 1] |= static_cast<std::uint32_t>(t >> 32);
    }
    shifted.Trim();
    return shifted;
  }

  friend int Compare(const BigNat& a, const BigNat& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  static void Check(int size) {
    if (size > kLimbs) {
      std::fputs("BigNat capacity exceeded\n", stderr);
      std::abort();
    }
  }
  void Push(std::uint32_t limb) {
    Check(size_ + 1);
    limbs_[size_++] = limb;
  }
  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limbs_[kLimbs] = {};
  int size_ = 0;
};

// Enough for the smallest decimal exponent compared below: a value of kLongDigits + 1 digits whose
// leading digit stands just above the range where everything rounds to zero.
constexpr int kMaxPowerOfFive = 1130;

inline const BigNat& PowerOfFive(int k) {
  static const std::vector<BigNat> table = [] {
    std::vector<BigNat> powers;
    BigNat p(1);
    for (int i = 0; i <= kMaxPowerOfFive; ++i) {
      powers.push_back(p);
      p.MultiplySmall(5);
    }
    return powers;
  }();
  return table.at(static_cast<std::size_t>(k));
}

// digits * 10^exponent, exactly.
struct Decimal {
  UInt128 digits = 0;
  int exponent = 0;
};

// digits * 10^exponent for digits beyond 128 bits; lead is the decimal exponent of the leading
// digit (for digits other than 0), so that a value far outside the double range is placed without
// arithmetic.
struct LongDecimal {
  BigNat digits;
  int exponent = 0;
  int lead = 0;
};

// The number of decimal digits of v (1 for 0), by multiplications alone: 128-bit division is slow.
inline int DigitCount(UInt128 v) {
  UInt128 power = 10;
  for (int count = 1; count < 39; ++count, power *= 10) {
    if (v < power) return count;
  }
  return 39;  // 10^38 <= v < 2^128
}

inline LongDecimal Widen(const Decimal& v) {
  return {BigNat(v.digits), v.exponent, v.exponent + DigitCount(v.digits) - 1};
}

// The sign of v - x * 2^f.
inline int CompareWithDyadic(const LongDecimal& v, UInt128 x, int f) {
  // v = digits * 5^e * 2^e.
  BigNat lhs = v.digits;
  BigNat rhs(x);
  if (v.exponent >= 0) {
    lhs = lhs.Times(PowerOfFive(v.exponent));
  } else {
    rhs = rhs.Times(PowerOfFive(-v.exponent));
  }
  const int lhs_exponent = v.exponent;
  const int common = std::min(lhs_exponent, f);
  return Compare(lhs.ShiftedLeft(lhs_exponent - common), rhs.ShiftedLeft(f - common));
}

// A non-negative double, or +infinity taken as 2^1024, as significand * 2^exponent.
struct Dyadic {
  std::uint64_t significand;
  int exponent;
};

inline Dyadic Decompose(double d) {
  if (std::isinf(d)) return {std::uint64_t{1} << 52, 972};
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof d);
  std::memcpy(&bits, &d, sizeof d);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

inline bool IsOdd(double d) {
  return !std::isinf(d) && (Decompose(d).significand & 1) != 0;
}

// The sign of v - m, where m is the midpoint of the adjacent non-negative doubles a < b (b may be
// infinity, taken as 2^1024).
inline int CompareWithMidpoint(const LongDecimal& v, double a, double b) {
  const Dyadic da = Decompose(a);
  const Dyadic db = Decompose(b);
  const int e = std::min(da.exponent, db.exponent);
  const UInt128 sa = UInt128{da.significand} << (da.exponent - e);
  const UInt128 sb = UInt128{db.significand} << (db.exponent - e);
  return CompareWithDyadic(v, sa + sb, e - 1);
}

constexpr double kDoubleInf = std::numeric_limits<double>::infinity();

// The double nearest to v (ties to even), +infinity when it rounds beyond DBL_MAX. The search
// starts from a guess and moves by exact comparisons with the midpoints around it; a guess more
// than a few doubles away is a failure of its own.
inline double NearestDouble(const LongDecimal& v, double guess) {
  if (v.digits.IsZero()) return 0;
  double c = std::isinf(guess) ? DBL_MAX : guess;
  for (int step = 0; step < 6; ++step) {
    const double up = std::nextafter(c, kDoubleInf);
    int cmp = CompareWithMidpoint(v, c, up);
    if (cmp > 0 || (cmp == 0 && IsOdd(c))) {
      if (std::isinf(up)) return up;
      c = up;
      continue;
    }
    if (c > 0) {
      const double down = std::nextafter(c, 0.0);
      cmp = CompareWithMidpoint(v, down, c);
      if (cmp < 0 || (cmp == 0 && IsOdd(c))) {
        c = down;
        continue;
      }
    }
    return c;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

inline double NearestDouble(const Decimal& v, double guess) {
  return NearestDouble(Widen(v), guess);
}

// A value whose leading digit stands at 10^309 or above rounds beyond DBL_MAX (about 1.8e308);
// one at 10^-325 or below rounds to zero (it is under 2^-1075, half the smallest subnormal).
constexpr int kOverflowLead = 309;
constexpr int kZeroLead = -325;

// Whether `got` (a magnitude; +infinity for an overflow) is the double nearest to the exact value,
// ties to even, +infinity where that lies beyond DBL_MAX. `nearest` receives that double (NaN when
// it lies more than a few doubles from `got`, which is wrong all the same).
inline bool IsNearest(const LongDecimal& exact, double got, double& nearest) {
  if (!exact.digits.IsZero() && (exact.lead >= kOverflowLead || exact.lead <= kZeroLead)) {
    nearest = exact.lead >= kOverflowLead ? kDoubleInf : 0.0;
  } else {
    nearest = NearestDouble(exact, got);
  }
  return got == nearest;
}

// ---------------------------------------------------------------------------------------------
// A token's text read by a check of its own: [+|-] digits [. digits] [(E|e) [+|-] digit digits],
// any part of the mantissa empty, but not a token that ends right after its sign.

enum class TokenFault : std::uint8_t {
  kNone,
  kEmpty,             // no byte at all
  kEndsAfterSign,     // a sign and nothing else
  kNoExponentDigits,  // the token ends after an exponent letter, or its sign
  kUnexpectedByte,    // a byte that cannot stand where it does
};

// Significant digits kept exactly; a longer mantissa is cut there, see TokenReading::magnitude.
constexpr std::size_t kLongDigits = 800;

// An exponent read no further: beyond every scale worth converting.
constexpr std::int64_t kExponentCap = 1000000000000000;

struct TokenReading {
  bool valid = false;
  TokenFault fault = TokenFault::kNone;
  std::size_t fault_offset = 0;  // the offending byte, or the length for a token that ends too soon

  // For a valid token:
  bool negative = false;
  bool zero = true;           // no nonzero mantissa digit: a zero of the token's sign
  bool scale_known = false;   // the exponent's magnitude is below kExponentCap
  std::int64_t exponent = 0;  // the exponent's magnitude, up to kExponentCap
  std::int64_t scale = 0;     // the exponent's value minus the number of fraction digits
  // For a nonzero token of known scale, the magnitude. Up to kLongDigits significant digits it is
  // exact. A longer mantissa is cut after them, with one more digit 1 if anything nonzero was cut:
  // every point compared with (a double, a midpoint, a tolerance mark) is x * 2^f with x < 2^77 and
  // f >= -1095, so it has at most 790 significant digits; it therefore lies on the grid of the
  // kept digits, and the stand-in falls on the same side of it as the exact value.
  LongDecimal magnitude;
};

inline TokenReading ReadToken(std::string_view token) {
  TokenReading r;
  auto fault = [&r](TokenFault kind, std::size_t offset) {
    r.fault = kind;
    r.fault_offset = offset;
    return r;
  };
  const std::size_t n = token.size();
  auto digit_at = [&](std::size_t k) { return k < n && token[k] >= '0' && token[k] <= '9'; };
  if (n == 0) return fault(TokenFault::kEmpty, 0);

  std::size_t i = 0;
  if (token[0] == '+' || token[0] == '-') {
    r.negative = token[0] == '-';
    if (n == 1) return fault(TokenFault::kEndsAfterSign, 1);
    i = 1;
  }
  const std::size_t integer_begin = i;
  while (digit_at(i)) ++i;
  const std::size_t integer_end = i;
  std::size_t fraction_begin = i;
  std::size_t fraction_end = i;
  if (i < n && token[i] == '.') {
    fraction_begin = ++i;
    while (digit_at(i)) ++i;
    fraction_end = i;
  }
  bool exponent_negative = false;
  if (i < n && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) {
      exponent_negative = token[i] == '-';
      ++i;
    }
    if (i == n) return fault(TokenFault::kNoExponentDigits, n);
    if (!digit_at(i)) return fault(TokenFault::kUnexpectedByte, i);
    for (; digit_at(i); ++i) r.exponent = std::min(r.exponent * 10 + (token[i] - '0'), kExponentCap);
  }
  if (i < n) return fault(TokenFault::kUnexpectedByte, i);
  r.valid = true;

  // The mantissa's significant digits, from the first nonzero one.
  std::vector<char> kept;  // up to kLongDigits of them
  std::int64_t significant = 0;
  bool cut_nonzero = false;
  auto take = [&](char c) {
    if (significant == 0 && c == '0') return;
    ++significant;
    if (kept.size() < kLongDigits) {
      kept.push_back(c);
    } else if (c != '0') {
      cut_nonzero = true;
    }
  };
  for (std::size_t k = integer_begin; k < integer_end; ++k) take(token[k]);
  for (std::size_t k = fraction_begin; k < fraction_end; ++k) take(token[k]);
  r.zero = significant == 0;
  r.scale_known = r.exponent < kExponentCap;
  r.scale = (exponent_negative ? -r.exponent : r.exponent) - static_cast<std::int64_t>(fraction_end - fraction_begin);
  if (r.zero || !r.scale_known) return r;

  // Exponents far outside the double range are only ever compared with its bounds: clamp them
  // into int.
  auto clamp = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); };
  const auto kept_count = static_cast<std::int64_t>(kept.size());
  r.magnitude.lead = clamp(r.scale + significant - 1);
  for (std::size_t k = 0; k < kept.size(); ++k)
    r.magnitude.digits.MultiplyAdd(10, static_cast<std::uint32_t>(kept[k] - '0'));
  r.magnitude.exponent = clamp(r.scale + significant - kept_count);
  if (cut_nonzero) {
    r.magnitude.digits.MultiplyAdd(10, 1);
    r.magnitude.exponent = clamp(r.scale + significant - kept_count - 1);
  }
  return r;
}

// The sign of p 10^s / q - m, m the midpoint of the adjacent non-negative doubles a < b.
inline int CompareQuotientWithMidpoint(UInt128 p, int s, std::uint32_t q, double a, double b) {
  const Dyadic da = Decompose(a);
  const Dyadic db = Decompose(b);
  const int e = std::min(da.exponent, db.exponent);
  const UInt128 sum = (UInt128{da.significand} << (da.exponent - e)) + (UInt128{db.significand} << (db.exponent - e));
  return CompareWithDyadic(Widen(Decimal{p, s}), sum * q, e - 1);
}

// Whether `got` is the double nearest to p 10^s / q (positive), ties to even.
inline bool IsNearestQuotient(UInt128 p, int s, std::uint32_t q, double got) {
  const double up = std::nextafter(got, std::numeric_limits<double>::infinity());
  const double down = std::nextafter(got, 0.0);
  const int above = CompareQuotientWithMidpoint(p, s, q, got, up);
  const int below = CompareQuotientWithMidpoint(p, s, q, down, got);
  return (above < 0 || (above == 0 && !IsOdd(got))) && (below > 0 || (below == 0 && !IsOdd(got)));
}

}  // namespace polar::testing
