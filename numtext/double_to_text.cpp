#include "numtext/double_to_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "numtext/double_to_text_paths.hpp"
#include "rtl/bits.hpp"
#include "rtl/powers_of_ten.hpp"
#include "rtl/real.hpp"

namespace polar {

namespace {

// Decimal places are counted as exponents of ten: place 0 is the units, -1 the tenths. They are
// 64-bit so that any int width or number of decimals can be added and subtracted without overflow.
using Place = std::int64_t;

// From this magnitude on a value is written in the exponent form.
constexpr double kExponentFormFrom = 0x1p120;

// The digit string of a magnitude: digit[begin] to digit[end - 1] as the characters '0' to '9',
// most significant first, the last one standing for 10^last_place. It has no leading zeros, so
// zero is the empty string. One slot stays free in front of the digits for the carry of a
// rounding; 19 digits are the most a magnitude yields.
struct DigitString {
  static constexpr int kCapacity = 20;

  char digit[kCapacity];
  int begin = kCapacity;
  int end = kCapacity;
  Place last_place = 0;

  [[nodiscard]] int Count() const { return end - begin; }
  // The place of the leading digit; one above the last place for the empty string.
  [[nodiscard]] Place Top() const { return last_place + Count() - 1; }
  [[nodiscard]] char At(Place place) const { return digit[begin + static_cast<int>(Top() - place)]; }
};

// w × 10^17, rounded to the extended format and then to an integer, ties to even; w is below 16,
// so the result is below 2^61.
std::uint64_t SeventeenDecimals(Real w) {
  return static_cast<std::uint64_t>(NearbyInteger(w * kPowerOfTen[17]));
}

// Divides m (10 or more) by powers of ten until it lies in [1, 16): with e the exponent of the
// largest power of two not above it, by 10^k for k = floor(e × 19728 / 65536), which never exceeds
// e × log10(2), applied as 10^(k mod 32) and then 10^(32 × floor(k / 32)), each division rounded,
// again until k is 0. Returns the quotient and adds the sum of the k to `scale`.
Real ScaleBelowSixteen(Real m, Place& scale) {
  for (;;) {
    const int e = BinaryExponent(m);  // at least 0: m never drops below 1
    const int k = (e * 19728) >> 16;
    if (k == 0) return m;
    m = m / kPowerOfTen[k % 32];
    m = m / kPowerOfTenBy32[k / 32];
    scale += k;
  }
}

// Fills `digits` with the decimal digits of `n` without leading zeros.
void SetDigits(DigitString& digits, std::uint64_t n) {
  digits.begin = digits.end;
  while (n != 0) {
    digits.digit[--digits.begin] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
}

// The digit string of a finite magnitude: below 10 it is m to 17 decimals;
// from 10 on it is w × 10^17 for the scaled quotient w, 18 digits, or 19 when w is 10 or more.
// Each is rounded to nearest, ties to even, at its last place.
DigitString MakeDigitString(double magnitude) {
  DigitString digits;
  Real m = magnitude;
  Place scale = 0;
  if (magnitude >= 10) m = ScaleBelowSixteen(m, scale);
  SetDigits(digits, SeventeenDecimals(m));
  digits.last_place = scale - 17;
  return digits;
}

// Adds one unit in the last place. The carry runs from the last digit up through the 9s, which
// become 0s; if it passes the leading digit a new leading 1 goes into the free slot in front (the
// empty string, zero, becomes "1").
void AddUnitInLastPlace(DigitString& digits) {
  int i = digits.end - 1;
  while (i >= digits.begin && digits.digit[i] == '9') {
    digits.digit[i] = '0';
    --i;
  }
  if (i >= digits.begin) {
    ++digits.digit[i];
  } else {
    digits.digit[--digits.begin] = '1';
  }
}

// Rounds the string to `place` when it has digits below it: they are cut off, and the first of
// them alone decides, 5 to 9 adding one unit at `place`. That digit is 0 when it lies above the
// leading digit. A string that ends at or above `place` is left as it is.
void RoundAt(DigitString& digits, Place place) {
  if (digits.last_place >= place) return;
  const Place dropped = place - 1;  // the deciding place
  const bool up = digits.Top() >= dropped && digits.At(dropped) >= '5';
  digits.end = digits.begin + static_cast<int>(std::max<Place>(digits.Top() - dropped, 0));
  digits.last_place = place;
  if (up) AddUnitInLastPlace(digits);
}

void WriteZeros(TextSink& out, Place count) {
  if (count > 0) out.WriteRepeated('0', static_cast<std::size_t>(count));
}

// Writes the digits of places `high` down to `low` (high >= low): those the string holds as they
// are, every place above or below it as 0.
void WritePlaces(TextSink& out, const DigitString& digits, Place high, Place low) {
  const Place top = digits.Top();
  const Place bottom = digits.last_place;
  WriteZeros(out, high - std::max(top, low - 1));
  const Place first = std::min(high, top);
  const Place last = std::max(low, bottom);
  if (first >= last) {
    out.Write(
        std::string_view(&digits.digit[digits.begin + (top - first)], static_cast<std::size_t>(first - last + 1)));
  }
  WriteZeros(out, std::min(high + 1, bottom) - low);
}

void WriteBlanks(TextSink& out, Place count) {
  if (count > 0) out.WriteRepeated(' ', static_cast<std::size_t>(count));
}

// Blanks up to `width`, the sign, the integer digits (a single 0 below 1), and when `decimals` is
// positive the point and that many digits.
void WriteFixedLayout(TextSink& out, bool negative, const DigitString& digits, int width, Place decimals) {
  const bool below_one = digits.Count() == 0 || digits.Top() < 0;
  const Place integer_length = below_one ? 1 : digits.Top() + 1;
  const Place length = (negative ? 1 : 0) + integer_length + (decimals > 0 ? 1 + decimals : 0);
  WriteBlanks(out, width - length);
  if (negative) out.Write("-");
  if (below_one) {
    out.Write("0");
  } else {
    WritePlaces(out, digits, digits.Top(), 0);
  }
  if (decimals > 0) {
    out.Write(".");
    WritePlaces(out, digits, -1, -decimals);
  }
}

// The exponent form: n = width - 8, kept within 2 to 18, significant digits, as
// "d.ddd" "E+" and four exponent digits, after a sign character ("-" or a blank).
//
// An 18-digit string is rounded to n digits by the digit after the n-th. A 19-digit string has one
// digit more in front of the same last place, and keeps that rounding place: it is rounded to n + 1
// digits by the digit after those, and the first n are shown. So 1.26e38 (string 126...) shows
// 1.2, not 1.3. A carry into a new leading digit raises the exponent.
void WriteExponentForm(TextSink& out, bool negative, DigitString digits, int width) {
  const int n = static_cast<int>(std::clamp<Place>(Place{width} - 8, 2, 18));
  const int rounded_length = digits.Count() == 19 ? n + 1 : n;
  RoundAt(digits, digits.Top() - rounded_length + 1);
  const Place exponent = digits.Top();

  char text[26];  // n + 8 characters at most
  int length = 0;
  text[length++] = negative ? '-' : ' ';
  text[length++] = digits.digit[digits.begin];
  text[length++] = '.';
  for (int i = 1; i < n; ++i) text[length++] = digits.digit[digits.begin + i];
  text[length++] = 'E';
  text[length++] = '+';
  for (Place unit = 1000; unit >= 1; unit /= 10) text[length++] = static_cast<char>('0' + exponent / unit % 10);

  WriteBlanks(out, Place{width} - length);
  out.Write(std::string_view(text, static_cast<std::size_t>(length)));
}

// The shortcut. A magnitude m from 0.5 to below 2^53 is s × 2^-f with s its 53-bit significand and
// f = 52 - e from 0 to 53, e = floor(log2 m); its unit in the last place is 2^-f.
//
// How far the digit string lies from m:
// - m below 10: m × 10^17 is below 2^60, so the extended product is within 2^-5 of it and the
//   integer within 1/2 + 1/32: the string is within 5.3125 × 10^-18 of m, less than 2^-57
//   (6.94 × 10^-18), which is at most 2^-f / 16 as e >= -1.
// - m from 10 (e from 3 to 52): ScaleBelowSixteen divides by 10^k, k at most 15, exact, and by
//   10^0; the quotient stays below 20.02, so at most one more division, by 10, follows. Two
//   quotients and the product by 10^17 are each rounded by at most 2^-64 relative, together less
//   than 3.0000001 × 2^-64 (1.63 × 10^-19) relative, and the integer by at most 1/2 unit of the
//   last place 10^(K - 17), K the sum of the k. m / 10^K is at least 1 (10^k <= 2^e, as 19728 /
//   65536 < log10 2, and the division by 10 comes only when the quotient reached 16), so that unit
//   is at most m × 10^-17: the string is within m × (5 × 10^-18 + 1.63 × 10^-19) of m, less than
//   2^(e+1) × 5.17 × 10^-18 = 2^e × 1.034 × 10^-17, less than 2^-f / 16 = 2^e × 1.388 × 10^-17.
// The 16 is set by magnitudes below 1, where 2^-f / 32 would be 3.47 × 10^-18.
//
// So when m lies more than 2^-f / 16 from every half at the requested place 10^-p, the string
// lies strictly between the same two halves, around the multiple R × 10^-p nearest to m. Rounded
// there by its first dropped digit, or shown as it is when it ends at or above that place (it is
// then itself a multiple of 10^-p), it becomes R × 10^-p: the text is that of R.
//
// In integers: m × 10^p = (s × 10^p) / 2^f; with r the remainder of that division, m lies
// |2r - 2^f| / 2^(f+1) units of 10^-p from the half, which is more than 2^-f / 16 exactly when
// 8 × |2r - 2^f| > 10^p. As a half is at most 10^-p / 2 away, that needs 10^p < 2^(55-e), so p
// is at most 16, s × 10^p is below 2^107 and R at most 2^56.

// Writes R × 10^-places (places at most 16, R at most 2^56) as WriteFixedLayout does: blanks up to
// `width`, the sign, the integer digits (a single 0 below 1), the point and `places` digits.
void WriteRounded(TextSink& out, bool negative, std::uint64_t rounded, int width, Place places) {
  char text[20];  // the sign, 17 digits and the point at most; no leading zeros past one
  char* const end = std::end(text);
  char* first = end;
  for (Place i = 0; i < places; ++i) {
    *--first = static_cast<char>('0' + rounded % 10);
    rounded /= 10;
  }
  if (places > 0) *--first = '.';
  do {
    *--first = static_cast<char>('0' + rounded % 10);
    rounded /= 10;
  } while (rounded != 0);
  if (negative) *--first = '-';
  const auto length = static_cast<Place>(end - first);
  WriteBlanks(out, width - length);
  out.Write(std::string_view(first, static_cast<std::size_t>(length)));
}

// "00" to "99": an integer's digits written two at a time, each pair by one division by 100.
struct DigitPairs {
  char text[200];
};
constexpr DigitPairs MakeDigitPairs() {
  DigitPairs pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs.text[2 * i] = static_cast<char>('0' + i / 10);
    pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr DigitPairs kDigitPairs = MakeDigitPairs();

void PutPair(char* at, unsigned pair) {
  std::memcpy(at, &kDigitPairs.text[std::size_t{2} * pair], 2);
}

// The decimal digits of n, at least one, put before `end`, two at a time: where they start.
template <class Unsigned>
char* PutDigits(char* end, Unsigned n) {
  for (; n >= 100; n /= 100) {
    end -= 2;
    PutPair(end, static_cast<unsigned>(n % 100));
  }
  if (n >= 10) {
    end -= 2;
    PutPair(end, static_cast<unsigned>(n));
  } else {
    *--end = static_cast<char>('0' + n);
  }
  return end;
}

// Infinities and NaN, told apart by their bits alone: no arithmetic or ordered comparison touches
// them, so not even a signalling NaN raises a floating-point flag.
bool IsNonFinite(std::uint64_t bits) {
  return binary64::ExponentField(bits) == binary64::kInfiniteField;
}

void WriteNonFinite(TextSink& out, std::uint64_t bits, int width) {
  const bool nan = (bits & binary64::kFractionMask) != 0;
  const bool negative = (bits >> binary64::kSignShift) != 0;
  const std::string_view text = nan ? "Nan" : negative ? "-Inf" : "+Inf";
  WriteBlanks(out, Place{width} - static_cast<Place>(text.size()));
  out.Write(text);
}

}  // namespace

namespace detail {

void WriteFixedFromDigitString(TextSink& out, double value, int width, int decimals) {
  const auto bits = binary64::ToBits(value);
  if (IsNonFinite(bits)) {
    WriteNonFinite(out, bits, width);
    return;
  }
  const bool negative = (bits >> binary64::kSignShift) != 0;
  const double magnitude = std::fabs(value);
  DigitString digits = MakeDigitString(magnitude);
  if (magnitude >= kExponentFormFrom) {
    WriteExponentForm(out, negative, digits, width);
    return;
  }
  const Place places = std::max(decimals, 0);
  RoundAt(digits, -places);
  WriteFixedLayout(out, negative, digits, width, places);
}

bool WriteFixedShortcut(TextSink& out, double value, int width, int decimals) {
  using namespace binary64;
  const auto bits = binary64::ToBits(value);
  const bool negative = (bits >> kSignShift) != 0;
  const int e = ExponentField(bits) - kExponentBias;  // floor(log2 m) for a normal double
  const Place places = std::max(decimals, 0);
  if (places > 16) return false;
  // Below 2^-58 (zeros and subnormals included) m × 10^17 is below 0.35: the string is empty.
  if (e < -58) {
    WriteRounded(out, negative, 0, width, places);
    return true;
  }
  if (e < -1 || e > kFractionBits) return false;  // 0.5 to below 2^53
  const int f = kFractionBits - e;
  const std::uint64_t significand = (bits & kFractionMask) | kHiddenBit;
  const UInt128 scaled = UInt128{significand} * kIntegerPowerOfTen[static_cast<std::size_t>(places)];
  const std::uint64_t twice_rest = (static_cast<std::uint64_t>(scaled) & ((std::uint64_t{1} << f) - 1)) << 1;
  const std::uint64_t twice_half = std::uint64_t{1} << f;
  const std::uint64_t off_half = twice_rest > twice_half ? twice_rest - twice_half : twice_half - twice_rest;
  // Within 2^-f / 16 of the half (the comment above): the digit string decides.
  if (8 * off_half <= kIntegerPowerOfTen[static_cast<std::size_t>(places)]) return false;
  const auto rounded = static_cast<std::uint64_t>(scaled >> f) + (twice_rest > twice_half ? 1 : 0);
  WriteRounded(out, negative, rounded, width, places);
  return true;
}

}  // namespace detail

void WriteFixed(TextSink& out, double value, int width, int decimals) {
  // Three decimals at a width a line's column takes: the text built here, and written in one piece.
  constexpr int kThreeDecimalsWidest = 32;
  if (decimals == 3 && width <= kThreeDecimalsWidest) {
    char text[kThreeDecimalsWidest + kFixedThreeRoom];
    if (const char* const end = FixedThreeText(text, value, width)) {
      out.Write(std::string_view(text, static_cast<std::size_t>(end - text)));
    } else {
      detail::WriteFixedFromDigitString(out, value, width, decimals);  // the shortcut declines it too
    }
    return;
  }
  if (!detail::WriteFixedShortcut(out, value, width, decimals)) {
    detail::WriteFixedFromDigitString(out, value, width, decimals);
  }
}

// The shortcut's own steps at three decimals in 64 bits: s × 10^3 is below 2^63, so neither the
// product nor the remainder needs the 128-bit integer, and R, below 2^63 / 2^f, has at most 16
// integer digits. The test of the half is the shortcut's, 8 × |2r - 2^f| > 10^3: the two decide
// and decline alike, and write the same text.
char* FixedThreeText(char* text, double value, int width) {
  using namespace binary64;
  constexpr std::uint64_t kThousand = 1000;
  const auto bits = binary64::ToBits(value);
  const bool negative = (bits >> kSignShift) != 0;
  const int e = ExponentField(bits) - kExponentBias;
  std::uint64_t rounded = 0;  // below 2^-58 the text is that of 0
  if (e >= -58) {
    if (e < -1 || e > kFractionBits) return nullptr;
    const int f = kFractionBits - e;
    const std::uint64_t scaled = ((bits & kFractionMask) | kHiddenBit) * kThousand;
    const std::uint64_t twice_rest = (scaled & ((std::uint64_t{1} << f) - 1)) << 1;
    const std::uint64_t twice_half = std::uint64_t{1} << f;
    const std::uint64_t off_half = twice_rest > twice_half ? twice_rest - twice_half : twice_half - twice_rest;
    if (8 * off_half <= kThousand) return nullptr;
    rounded = (scaled >> f) + (twice_rest > twice_half ? 1 : 0);
  }
  // The text backwards from the middle of a scratch buffer, then copied 24 bytes at once: no
  // digit count first, and no call for the copy or the blanks.
  constexpr int kAtOnce = kFixedThreeRoom;
  static_assert(kAtOnce >= kFixedThreeBytes && kAtOnce >= 8);
  char scratch[2 * kAtOnce];
  char* const last = scratch + kAtOnce;
  const auto thousandths = static_cast<unsigned>(rounded % kThousand);
  const std::uint64_t integer = rounded / kThousand;
  last[-1] = static_cast<char>('0' + thousandths % 10);
  PutPair(last - 3, thousandths / 10);
  last[-4] = '.';
  // Below 2^32 metres, every survey's, in 32-bit divisions.
  char* first =
      integer <= UINT32_MAX ? PutDigits(last - 4, static_cast<std::uint32_t>(integer)) : PutDigits(last - 4, integer);
  if (negative) *--first = '-';
  const auto length = static_cast<int>(last - first);
  char* p = text;
  if (width > length) {
    // Eight blanks at a time: the last store may pass the blanks, into what the digits then cover.
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
    for (int i = 0; i < width - length; i += 8) std::memcpy(p + i, &kEightBlanks, 8);
    p += width - length;
  }
  std::memcpy(p, first, kAtOnce);
  return p + length;
}

std::string FixedText(double value, int decimals) {
  StringSink text;
  WriteFixed(text, value, 0, decimals);
  return text.Text();
}

}  // namespace polar
