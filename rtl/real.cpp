#include "rtl/real.hpp"

#if POLAR_SOFT_EXTENDED

#include <bit>
#include <boost/math/constants/constants.hpp>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "rtl/bits.hpp"

namespace polar {

namespace {

// The arctangent, sine and cosine of the software path, for the arguments the formulas give them:
// the extended argument taken exactly as two doubles, the function evaluated in double-double
// arithmetic (about 106 bits) and the result rounded once to the extended format. The sine and
// cosine reduce the argument by pi/2 as the x87 library does (glibc reduces sinl's and cosl's
// argument exactly), so both compute the function of the same radian value: below 2^21 (the
// formulas' angles stay within a few turns) by pi/2 in pieces to 230 bits, from there on by the
// bits of 2/pi, for every finite argument. For infinities and NaNs, and where the double-double
// value lies too near a halfway point between two extended values for its error to tell which way
// the exact value rounds, Boost's 50-digit type (168 bits) computes them, slowly (the sine and
// cosine on the same reduction's fraction), and its result is rounded once.
//
// The error argument, in units of u^2 = 2^-106 relative (u = 2^-53, the rounding unit of a double),
// leans on the bounds of Joldes, Muller and Popescu ("Tight and rigorous error bounds for basic
// building blocks of double-word arithmetic", 2017) for the algorithms used here: a double-double
// plus a double 2u^2, plus a double-double 3u^2 (the accurate sum), times a double 3u^2/2, times a
// double-double 7u^2, divided by a double-double 15u^2. Every result below comes out within 2^-100
// of the exact value, relative: its rounding to 64 bits is the correct one unless the exact value
// lies within 2^-100 (relative) of a halfway point between two extended values. Rounded checks that
// the double-double lies farther than that from every halfway point; where it does not (for an
// argument drawn at random a chance of 2^-33, but structurally so for some: cos x for x just above
// 2^-32 is 1 - 2^-65 (1 + d), a hair below the halfway point 1 - 2^-65, where no double-double can
// hold the hair), the slow path decides: the 168-bit result, within a few units of 2^-168 of the
// exact value, rounds correctly unless the exact value lies as near as that to a halfway point
// (over an extended binade's 2^63 arguments the nearest approach of the exact values to the halfway
// points is expected near 2^-130 relative).
//
// All of it is IEEE double arithmetic, rounded to nearest: no operation may be carried in a wider
// format, and none may be fused (the build sets -ffp-contract=off), or the error-free
// transformations below are not error-free.
static_assert(FLT_EVAL_METHOD == 0, "double operations must round to double");
static_assert(std::numeric_limits<double>::round_style == std::round_to_nearest);

// The slow path's type: 50 decimal digits, a 168-bit significand.
using Wide = boost::multiprecision::cpp_bin_float_50;
using boost::multiprecision::backends::ExtendedBackend;

// hi + lo, |lo| <= ulp(hi)/2: a double-double.
struct Double2 {
  double hi;
  double lo;
};

// a + b = s + e exactly, for |a| >= |b| (or a = 0).
inline Double2 FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a + b = s + e exactly, whatever the order.
inline Double2 TwoSum(double a, double b) {
  const RoundedSum<double> sum = polar::TwoSum(a, b);
  return {sum.sum, sum.error};
}

// a * b = p + e exactly (Dekker's product, Veltkamp's split of each factor into two halves of at
// most 26 bits, whose products are exact): for every product here, far from overflow and from the
// subnormals.
inline Double2 TwoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double a_scaled = kSplitter * a, b_scaled = kSplitter * b;
  const double a_hi = a_scaled - (a_scaled - a), b_hi = b_scaled - (b_scaled - b);
  const double a_lo = a - a_hi, b_lo = b - b_hi;
  const double p = a * b;
  return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

// Within 2u^2 of x + y.
inline Double2 Add(Double2 x, double y) {
  const Double2 s = TwoSum(x.hi, y);
  return FastTwoSum(s.hi, s.lo + x.lo);
}

// Within 3u^2 of x + y, cancellation or not.
inline Double2 Add(Double2 x, Double2 y) {
  const Double2 s = TwoSum(x.hi, y.hi);
  const Double2 t = TwoSum(x.lo, y.lo);
  const Double2 v = FastTwoSum(s.hi, s.lo + t.hi);
  return FastTwoSum(v.hi, v.lo + t.lo);
}

// Within 3u^2/2 of x * y.
inline Double2 Multiply(Double2 x, double y) {
  const Double2 p = TwoProduct(x.hi, y);
  return FastTwoSum(p.hi, p.lo + x.lo * y);
}

// Within 7u^2 of x * y.
inline Double2 Multiply(Double2 x, Double2 y) {
  const Double2 p = TwoProduct(x.hi, y.hi);
  return FastTwoSum(p.hi, p.lo + (x.hi * y.lo + x.lo * y.hi));
}

// Within 15u^2 of x / y.
inline Double2 Divide(Double2 x, Double2 y) {
  const double q = x.hi / y.hi;
  const Double2 product = Multiply(y, q);
  const double remainder = (x.hi - product.hi) + (x.lo - product.lo);
  return FastTwoSum(q, remainder / y.hi);
}

inline Double2 Negate(Double2 x) {
  return {-x.hi, -x.lo};
}

// 2^e for a normal double's exponent, exact.
inline double PowerOfTwo(int e) {
  return binary64::FromBits(static_cast<std::uint64_t>(e + binary64::kExponentBias) << binary64::kFractionBits);
}

// The whole number nearest to x, ties to even, for |x| < 2^51: x + 1.5 2^52 lies in [2^52, 2^53),
// where a unit in the last place is 1, so the sum rounds the fraction away and the difference is exact.
inline double NearestWhole(double x) {
  constexpr double kShifter = 0x1.8p52;
  return (x + kShifter) - kShifter;
}

// A finite nonzero extended value: significand 2^(exponent - 63), the significand's top bit set
// (Boost's own representation, read as it is).
struct Parts {
  std::uint64_t significand;
  int exponent;
  bool negative;
};

Parts PartsOf(const Real& x) {
  const ExtendedBackend& b = x.backend();
  return {*b.bits().limbs(), static_cast<int>(b.exponent()), b.sign()};
}

bool IsZero(const Real& x) {
  return x.backend().exponent() == ExtendedBackend::exponent_zero;
}

// Zero, infinite and NaN values have exponents above every finite one's.
bool IsFinite(const Real& x) {
  return x.backend().exponent() <= ExtendedBackend::max_exponent;
}

// |x| as a double-double, exactly, for an exponent within [-1000, 1000]: the top 53 bits of the
// significand and the low 11.
Double2 Magnitude(const Parts& x) {
  const double hi = static_cast<double>(static_cast<std::int64_t>(x.significand >> 11)) * PowerOfTwo(x.exponent - 52);
  const double lo = static_cast<double>(static_cast<std::int64_t>(x.significand & 0x7FF)) * PowerOfTwo(x.exponent - 63);
  return FastTwoSum(hi, lo);
}

// The extended value nearest to v (ties to even), v > 0 and normalized, with its sign; v's
// exponent within [-1000, 1000]. Nothing where v lies within 2^-34 of an extended unit in the last
// place of a halfway point: v's error (2^-100 v at most, below 2^-36 of those units, or 2^-35 below
// a power of two) might then be all that separates it from the halfway point.
//
// v.hi = m 2^(e - 52) with m in [2^52, 2^53). With l = v.lo 2^(63 - e), which is exact and at most
// 2^10 in magnitude, v = 2^(e - 63) (m 2^11 + l): the significand is m 2^11 plus l rounded to a whole
// number, and ties go to even with l's rounding, m 2^11 being even. It lies within [2^63, 2^64 - 2^10]
// unless v falls below 2^e (m = 2^52 and l < 0): there the extended spacing halves, v =
// 2^(e - 64) (2^64 + 2l), and the significand is 2^64 less 2|l| rounded, with the exponent one less.
std::optional<Real> Rounded(Double2 v, bool negative) {
  // The distance from v to the nearest halfway point is 1/2 - |w - [w]| of these units, exact where
  // it is small (Sterbenz).
  constexpr double kHalfwayMargin = 0x1p-34;
  auto near_halfway = [](double w) { return 0.5 - std::fabs(w - NearestWhole(w)) < kHalfwayMargin; };
  const std::uint64_t bits = binary64::ToBits(v.hi);
  const int e = binary64::ExponentField(bits) - binary64::kExponentBias;
  const std::uint64_t m = (bits & binary64::kFractionMask) | binary64::kHiddenBit;
  const double l = v.lo * PowerOfTwo(63 - e);
  std::uint64_t significand = 0;
  int exponent = e;
  if (m == std::uint64_t{1} << 52 && l < 0) {
    if (near_halfway(-2 * l)) return std::nullopt;
    const auto below = static_cast<std::uint64_t>(NearestWhole(-2 * l));  // within [0, 2^11]
    if (below == 0) {
      significand = std::uint64_t{1} << 63;
    } else {
      significand = 0 - below;  // 2^64 - below
      exponent = e - 1;
    }
  } else {
    if (near_halfway(l)) return std::nullopt;
    significand = (m << 11) + static_cast<std::uint64_t>(static_cast<std::int64_t>(NearestWhole(l)));
  }
  Real result;
  ExtendedBackend& b = result.backend();
  *b.bits().limbs() = significand;
  b.exponent() = static_cast<ExtendedBackend::exponent_type>(exponent);
  b.sign() = negative;
  return result;
}

// --- Sine and cosine ---

// From 2^21 on the reduction by pieces of pi/2 no longer holds (k below must stay under 2^21); below
// 2^-32 the sine of x rounds to x itself and the cosine to 1: sin x = x (1 - x^2/6 + ...) and
// cos x = 1 - x^2/2 + ..., and x^2/2 < 2^-65, half the spacing of the extended values just below 1
// and, relative, below a power of two; the sine's x^2/6 less still.
constexpr int kSmallestReducedExponent = -32;
constexpr int kLargestReducedExponent = 20;

// pi/2 = P1 + P2 + P3 + P4 + P5 + P6 + 2^-231 t, |t| < 1/2: five pieces of at most 32 significant
// bits, then a double. k Pi is exact for |k| < 2^21 and i <= 5. P1 is a multiple of 2^-30, P2 of
// 2^-65, P3 of 2^-96, P4 of 2^-135, P5 of 2^-172.
constexpr double kHalfPiPieces[6] = {0x1.921fb544p+0,   0x1.0b4611a6p-34,  0x1.3198a2ep-69,
                                     0x1.b839a252p-104, 0x1.27044534p-142, -0x1.9c5fefa20ace2p-178};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;  // the double nearest to 2/pi

// pi/2 as a double-double, the nearest.
constexpr Double2 kHalfPi2 = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

struct Reduced {
  Double2 r;          // x - k pi/2, |r| <= pi/4 (1 + 2^-40)
  unsigned quadrant;  // k mod 4
};

// x - k pi/2 for the whole number k nearest to x 2/pi (as computed in double, so |r| may exceed pi/4
// by a hair), 0 <= x < 2^21, so 0 <= k < 2^20.4.
//
// The early steps are exact. x.hi - k P1: for k >= 1 x > pi/4, so x.hi is a multiple of 2^-53, k P1
// one of 2^-30, and their difference (less than 1) a multiple of 2^-53 below 2^53 of them: a double.
// Adding x.lo (a multiple of 2^-64) is a two-sum. Every later step adds a double y (k Pi) to a
// double-double x with a two-sum of x.hi and y, whose error s.lo is exact, and the one rounded sum
// s.lo + x.lo, both terms at most 2^-53 and multiples of the finest grid so far: exact as long as that
// grid spans at most 106 bits below 1. So through P3 (grid 2^-96) every step is exact; the sum with
// P4 (grid 2^-135) is exact unless the value exceeds 2^-29, that with P5 (2^-172) unless it exceeds
// 2^-67, and an inexact step costs at most 2u^2 of a value that is then r itself to within 2^-100.
// k P6 is rounded, by at most 2^21 2^-177 2^-53 = 2^-209, and the pieces leave out 2^21 2^-232 =
// 2^-211: the reduced value is within 3 2^-105 |r| + 2^-208 of x - k pi/2.
//
// And |r| >= 2^-67.2 for every extended x in [pi/4, 2^21) with k >= 1: x = m 2^(e - 63) with m below
// 2^64, so |x - k pi/2| = pi/2 |m a - k| with a = 2^(e - 63) 2/pi, and no m below 2^64 comes nearer to
// a multiple of 1/a than the last convergent of a's continued fraction with a denominator below 2^64.
// Worked out for each e from -1 to 20, the nearest is e = 9, m = 0x8cfa9dccae6cf42c, k = 359:
// x = 563.9115..., |r| = 2^-67.21. So the reduction's error is below 3 2^-105 + 2^-140, relative.
Reduced ReduceByHalfPi(Double2 x) {
  const double k = NearestWhole(x.hi * kTwoOverPi);
  if (k == 0) return {x, 0};
  Double2 r = TwoSum(x.hi - k * kHalfPiPieces[0], x.lo);
  for (int i = 1; i < 6; ++i) r = Add(r, -k * kHalfPiPieces[i]);
  return {r, static_cast<unsigned>(static_cast<std::int64_t>(k)) & 3};
}

// The first 262 64 = 16,768 bits of 2/pi after the binary point, word j holding bits 64j + 1 to
// 64j + 64 (bit i weighs 2^-i), its first bit the most significant.
constexpr std::uint64_t kTwoOverPiBits[262] = {
    0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041, 0xfe5163abdebbc561, 0xb7246e3a424dd2e0,
    0x06492eea09d1921c, 0xfe1deb1cb129a73e, 0xe88235f52ebb4484, 0xe99c7026b45f7e41, 0x3991d639835339f4,
    0x9c845f8bbdf9283b, 0x1ff897ffde05980f, 0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7, 0x4f463f669e5fea2d,
    0x7527bac7ebe5f17b, 0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab, 0xf0cfbc209af4361d,
    0xa9e391615ee61b08, 0x6599855f14a06840, 0x8dffd8804d732731, 0x06061556ca73a8c9, 0x60e27bc08c6b47c4,
    0x19c367cddce8092a, 0x8359c4768b961ca6, 0xddaf44d15719053e, 0xa5ff07053f7e33e8, 0x32c2de4f98327dbb,
    0xc33d26ef6b1e5ef8, 0x9f3a1f35caf27f1d, 0x87f121907c7c246a, 0xfa6ed5772d30433b, 0x15c614b59d19c3c2,
    0xc4ad414d2c5d000c, 0x467d862d71e39ac6, 0x9b0062337cd2b497, 0xa7b4d55537f63ed7, 0x1810a3fc764d2a9d,
    0x64abd770f87c6357, 0xb07ae715175649c0, 0xd9d63b3884a7cb23, 0x24778ad623545ab9, 0x1f001b0af1dfce19,
    0xff319f6a1e666157, 0x9947fbacd87f7eb7, 0x652289e83260bfe6, 0xcdc4ef09366cd43f, 0x5dd7de16de3b5892,
    0x9bde2822d2e88628, 0x4d58e232cac616e3, 0x08cb7de050c017a7, 0x1df35be01834132e, 0x6212830148835b8e,
    0xf57fb0adf2e91e43, 0x4a48d36710d8ddaa, 0x425faece616aa428, 0x0ab499d3f2a6067f, 0x775c83c2a3883c61,
    0x78738a5a8cafbdd7, 0x6f63a62dcbbff4ef, 0x818d67c12645ca55, 0x36d9cad2a8288d61, 0xc277c9121426049b,
    0x4612c459c444c5c8, 0x91b24df31700ad43, 0xd4e5492910d5fdfc, 0xbe00cc941eeece70, 0xf53e1380f1ecc3e7,
    0xb328f8c79405933e, 0x71c1b3092ef3450b, 0x9c12887b20ab9fb5, 0x2ec292472f327b6d, 0x550c90a7721fe76b,
    0x96cb314a1679e279, 0x4189dff49794e884, 0xe6e29731996bed88, 0x365f5f0efdbbb49a, 0x486ca46742727132,
    0x5d8db8159f09e5bc, 0x25318d3974f71c05, 0x30010c0d68084b58, 0xee2c90aa4702e774, 0x24d6bda67df77248,
    0x6eef169fa6948ef6, 0x91b45153d1f20acf, 0x3398207e4bf56863, 0xb25f3edd035d407f, 0x8985295255c06437,
    0x10d86d324832754c, 0x5bd4714e6e5445c1, 0x090b69f52ad56614, 0x9d072750045ddb3b, 0xb4c576ea17f9877d,
    0x6b49ba271d296996, 0xacccc65414ad6ae2, 0x9089d98850722cbe, 0xa4049407777030f3, 0x27fc00a871ea49c2,
    0x663de06483dd9797, 0x3fa3fd94438c860d, 0xde41319d39928c70, 0xdde7b7173bdf082b, 0x3715a0805c93805a,
    0x921110d8e80faf80, 0x6c4bffdb0f903876, 0x185915a562bbcb61, 0xb989c7bd401004f2, 0xd2277549f6b6ebbb,
    0x22dbaa140a2f2689, 0x768364333b091a94, 0x0eaa3a51c2a31dae, 0xedaf12265c4dc26d, 0x9c7a2d9756c0833f,
    0x03f6f0098c402b99, 0x316d07b43915200c, 0x5bc3d8c492f54bad, 0xc6a5ca4ecd37a736, 0xa9e69492ab6842dd,
    0xde6319ef8c76528b, 0x6837dbfcaba1ae31, 0x15dfa1ae00dafb0c, 0x664d64b705ed3065, 0x29bf56573aff47b9,
    0xf96af3be75df9328, 0x3080abf68c6615cb, 0x040622fa1de4d9a4, 0xb33d8f1b5709cd36, 0xe9424ea4be13b523,
    0x331aaaf0a8654fa5, 0xc1d20f3f0bcd785b, 0x76f923048b7b7217, 0x8953a6c6e26e6f00, 0xebef584a9bb7dac4,
    0xba66aacfcf761d02, 0xd12df1b1c1998c77, 0xadc3da4886a05df7, 0xf480c62ff0ac9aec, 0xddbc5c3f6dded01f,
    0xc790b6db2a3a25a3, 0x9aaf009353ad0457, 0xb6b42d297e804ba7, 0x07da0eaa76a1597b, 0x2a12162db7dcfde5,
    0xfafedb89fdbe896c, 0x76e4fca90670803e, 0x156e85ff87fd073e, 0x2833676186182aea, 0xbd4dafe7b36e6d8f,
    0x3967955bbf3148d7, 0x8416df30432dc735, 0x6125ce70c9b8cb30, 0xfd6cbfa200a4e46c, 0x05a0dd5a476f21d2,
    0x1262845cb9496170, 0xe0566b0152993755, 0x50b7d51ec4f1335f, 0x6e13e4305da92e85, 0xc3b21d3632a1a4b7,
    0x08d4b1ea21f716e4, 0x698f77ff2780030c, 0x2d408da0cd4f99a5, 0x20d3a2b30a5d2f42, 0xf9b4cbda11d0be7d,
    0xc1db9bbd17ab81a2, 0xca5c6a0817552e55, 0x0027f0147f8607e1, 0x640b148d4196debe, 0x872afddab6256b34,
    0x897bfef3059ebfb9, 0x4f6a68a82a4a5ac4, 0x4fbcf82d985ad795, 0xc7f48d4d0da63a20, 0x5f57a4b13f149538,
    0x800120cc86dd71b6, 0xdec9f560bf11654d, 0x6b0701acb08cd0c0, 0xb24855510efb1ec3, 0x72953b06a33540c0,
    0x7bdc06cc45e0fa29, 0x4ec8cad641f3e8de, 0x647cd8649b31bed9, 0xc397a4d45877c5e3, 0x6913daf03c3aba46,
    0x18465f7555f5bdd2, 0xc6926e5d2eaced44, 0x0e423e1c87c461e9, 0xfd29f3d6e7ca7c22, 0x35916fc5e0088dd7,
    0xffe26a6ec6fdb0c1, 0x0893745d7cb2ad6b, 0x9d6ecd7b723e6a11, 0xc6a9cff7df7329ba, 0xc9b55100b70db2e2,
    0x24ba74607de58ad8, 0x742c150d0c188194, 0x667e162901767a9f, 0xbefdfdef4556367e, 0xd913d9ecb9ba8bfc,
    0x97c427a831c36ef1, 0x36c59456a8d8b5a8, 0xb40ecccf2d891234, 0x576f89562ce3ce99, 0xb920d6aa5e6b9c2a,
    0x3ecc5f114a0bfdfb, 0xf4e16d3b8e2c86e2, 0x84d4e9a9b4fcd1ee, 0xefc9352e61392f44, 0x2138c8d91b0afc81,
    0x6a4afbd81c2f84b4, 0x538c994ecc2254dc, 0x552ad6c6c096190b, 0xb8701a649569605a, 0x26ee523f0f117f11,
    0xb5f4f5cbfc2dbc34, 0xeebc34cc5de8605e, 0xdd9b8e67ef3392b8, 0x17c99b5861bc57e1, 0xc68351103ed84871,
    0xdddd1c2da118af46, 0x2c21d7f359987ad9, 0xc0549efa864ffc06, 0x56ae79e536228922, 0xad38dc9367aae855,
    0x3826829be7caa40d, 0x51b133990ed7a948, 0x0569f0b265a7887f, 0x974c8836d1f9b392, 0x214a827b21cf98dc,
    0x9f405547dc3a74e1, 0x42eb67df9dfe5fd4, 0x5ea4677b7aacbaa2, 0xf65523882b55ba41, 0x086e59862a218347,
    0x39e6e389d49ee540, 0xfb49e956ffca0f1c, 0x8a59c52bfa94c5c1, 0xd3cfc50fae5adb86, 0xc5476243853b8621,
    0x94792c8761107b4c, 0x2a1a2c8012bf4390, 0x2688893c78e4c4a8, 0x7bdbe5c23ac4eaf4, 0x268a67f7bf920d2b,
    0xa365b1933d0b7cbd, 0xdc51a463dd27dde1, 0x6919949a9529a828, 0xce68b4ed09209f44, 0xca984e638270237c,
    0x7e32b90f8ef5a7e7, 0x561408f1212a9db5, 0x4d7e6f5119a5abf9, 0xb5d6df8261dd9602, 0x36169f3ac4a1a283,
    0x6ded727a8d39a9b8, 0x825c326b5b2746ed, 0x34007700d255f4fc, 0x4d59018071e0e13f, 0x89b295f364a8f1ae,
    0xa74b38fc4ceab2bb, 0x47270babc3a734ba,
};

// Bits i to i + 63 of 2/pi, bit i the most significant; bits at i <= 0 (the whole part) are 0.
std::uint64_t TwoOverPiBits(int i) {
  if (i <= 0) return i > -63 ? TwoOverPiBits(1) >> (1 - i) : 0;
  const auto j = static_cast<std::size_t>((i - 1) / 64);
  const int offset = (i - 1) % 64;
  return offset == 0 ? kTwoOverPiBits[j] : (kTwoOverPiBits[j] << offset) | (kTwoOverPiBits[j + 1] >> (64 - offset));
}

// a b = hi 2^64 + lo.
void WideProduct(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  lo = (middle << 32) | (p00 & 0xFFFFFFFF);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// x 2/pi modulo 4 for a finite nonzero x, by the bits of 2/pi (Payne and Hanek's reduction):
// the quadrant k mod 4 and the fraction f, |f| <= 1/2, as its sign and a 318-bit magnitude, words[0]
// the most significant (its top two bits 0), the unit of words[4]'s last bit 2^-318.
//
// x = m 2^(e - 63), so x 2/pi = sum of m b_i 2^(e - 63 - i), and the bits with e - 63 - i >= 2 add
// multiples of 4, which the sine does not see: only bits e - 64 on count. With C the 320 bits from
// there, m C 2^-318 is x 2/pi modulo 4 within m 2^(e - 63) 2^-(e - 64 + 320) < 2^-254 (the bits left
// out): its bits 318 and 319 are k mod 4, the 318 below its fraction; f - 1 where f >= 1/2.
struct Fraction {
  std::uint64_t words[6];  // words[5] = 0, so that 64 bits may be read from any place
  unsigned quadrant;
  bool negative;
};

Fraction FractionOfTwoOverPi(const Parts& x) {
  const int first = x.exponent - 64;
  std::uint64_t product[6] = {};  // m C, most significant word first
  std::uint64_t carry = 0;
  for (int k = 4; k >= 0; --k) {
    std::uint64_t hi = 0, lo = 0;
    WideProduct(x.significand, TwoOverPiBits(first + 64 * k), hi, lo);
    lo += carry;
    carry = hi + (lo < carry ? 1 : 0);
    product[k + 1] = lo;
  }
  product[0] = carry;
  Fraction f = {{product[1] & ((std::uint64_t{1} << 62) - 1), product[2], product[3], product[4], product[5], 0},
                static_cast<unsigned>(product[1] >> 62),
                false};
  if ((f.words[0] >> 61) != 0) {  // f >= 1/2: 1 - f, 2^318 less the fraction
    f.negative = true;
    ++f.quadrant;
    std::uint64_t borrow = 1;
    for (int w = 4; w >= 0; --w) {
      f.words[w] = ~f.words[w] + borrow;
      borrow = borrow != 0 && f.words[w] == 0 ? 1 : 0;
    }
    f.words[0] &= (std::uint64_t{1} << 62) - 1;
  }
  f.quadrant &= 3;
  return f;
}

// x - k pi/2 for an x of 2^21 or more (exponent from 21 to 16383): f's top 106 bits, taken as a
// double-double (within 2^-105 of f, relative), times pi/2 (within u^2). |f| >= 2^-76.2 for every
// extended x from 2^21 on (the continued fractions again, binade by binade: the nearest, e = 10594,
// m = 0xf28ab66522546ee1, |r| = 2^-75.5), so the bits of 2/pi left out cost at most 2^-178 of it:
// r within 2^-105 + 2^-178 + 9u^2 < 12u^2 of its exact value, relative.
Reduced ReduceByTwoOverPiBits(const Parts& x) {
  const Fraction f = FractionOfTwoOverPi(x);
  // The leading bit, q places below the top of the 320 bits; bit q weighs 2^(1 - q).
  int word = 0;
  while (word < 5 && f.words[word] == 0) ++word;
  if (word == 5) return {{0, 0}, f.quadrant};  // not reached: no extended value is a multiple of pi/2
  const int q = 64 * word + std::countl_zero(f.words[word]);
  auto bits_at = [&f](int place) {
    const auto w = static_cast<std::size_t>(place / 64);
    const int offset = place % 64;
    return offset == 0 ? f.words[w] : (f.words[w] << offset) | (f.words[w + 1] >> (64 - offset));
  };
  const std::uint64_t top = bits_at(q), next = q + 64 < 320 ? bits_at(q + 64) : 0;
  const double hi = static_cast<double>(static_cast<std::int64_t>(top >> 11)) * PowerOfTwo(-51 - q);
  const double lo =
      static_cast<double>(static_cast<std::int64_t>(((top & 0x7FF) << 42) | (next >> 22))) * PowerOfTwo(-104 - q);
  const Double2 r = Multiply(FastTwoSum(hi, lo), kHalfPi2);
  return {f.negative ? Negate(r) : r, f.quadrant};
}

// The slow path's sine (quadrant_shift 0) or cosine (1) of a finite x, |x| >= 2^-32: the same
// reduction's fraction in 168 bits (its words summed, the top ones exact, within 2^-167 of f), times
// Boost's pi/2 in 168 bits, then Boost's series at 168 bits on |r| <= pi/4, where it needs no
// reduction of its own (Boost's reduces with a pi of its working precision: no good beyond about 2^100).
Real SlowSine(const Real& x, unsigned quadrant_shift) {
  const Parts parts = PartsOf(x);
  const Fraction f = FractionOfTwoOverPi(parts);
  Wide fraction = 0;
  for (int w = 0; w < 5; ++w) fraction += ldexp(Wide(f.words[w]), 64 * (4 - w) - 318);
  const Wide r = fraction * boost::math::constants::half_pi<Wide>();
  const unsigned quadrant = (f.quadrant + quadrant_shift) & 3;
  const Wide value = (quadrant & 1) == 0 ? sin(r) : cos(r);
  // The sign flips with the half turn, with r's sign where it is the sine of r, and with x's for the
  // sine: sin(-x) = -sin x, cos(-x) = cos x.
  const bool half_turn = (quadrant & 2) != 0;
  const bool negative_r = f.negative && (quadrant & 1) == 0;
  const bool negative_x = parts.negative && quadrant_shift == 0;
  const bool negative = (half_turn != negative_r) != negative_x;
  return negative ? Real(-value) : Real(value);
}

// (-1)^n / (2n + 1)! for n = 1 to 8 as double-doubles (the nearest), for n = 9 to 14 as doubles.
constexpr Double2 kSineHead[8] = {
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},  {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73}, {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},  {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97}, {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103}};
constexpr double kSineTail[6] = {-0x1.2f49b46814157p-57, 0x1.71b8ef6dcf572p-66,  -0x1.761b41316381ap-75,
                                 0x1.3f3ccdd165fa9p-84,  -0x1.d1ab1c2dccea3p-94, 0x1.259f98b4358adp-103};

// (-1)^n / (2n)! for n = 1 to 8 as double-doubles, for n = 9 to 14 as doubles.
constexpr Double2 kCosineHead[8] = {{-0x1.0000000000000p-1, 0x0.0p+0},
                                    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
                                    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
                                    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
                                    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
                                    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
                                    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
                                    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101}};
constexpr double kCosineTail[6] = {-0x1.6827863b97d97p-53, 0x1.e542ba4020225p-62,  -0x1.0ce396db7f853p-70,
                                   0x1.f2cf01972f578p-80,  -0x1.88e85fc6a4e5ap-89, 0x1.0a18a2635085dp-98};

// s(z) = 1 + sum of c_n z^n for n = 1 to 14, z = r^2 <= 0.617 (|r| <= pi/4 (1 + 2^-40)): Taylor's
// series of sin r / r or of cos r. The first term left out is below 2^-118 (the cosine's z^15/30!;
// the sine's is 2^-123). The terms from n = 9 on add up to less than 2^-58, so evaluated in doubles
// they are within 2^-109. The rest by Horner's rule in double-doubles, s_n = c_n + z s_(n+1): each
// step a product (7u^2) and a sum (3u^2), and the error carried from the step before shrunk by
// |z s_(n+1) / s_n| <= z/12: s_1 within 11u^2. The last step, 1 + z s_1: z is within 19u^2 of r^2
// (its product's 7u^2 and twice the reduction's 6u^2), so z s_1 within 7u^2 + 11u^2 + 19u^2, and
// |z s_1| is at most 0.103 (sine) or 0.309 (cosine) of the sum, which is at least 0.897 or 0.707;
// with the sum's 2u^2, s(z) is within 7u^2 (sine) or 19u^2 (cosine) of its exact value.
Double2 EvenSeries(Double2 z, const Double2 (&head)[8], const double (&tail)[6]) {
  double t = tail[5];
  for (int n = 4; n >= 0; --n) t = t * z.hi + tail[n];
  Double2 s = Add(head[7], Multiply(z, t));
  for (int n = 6; n >= 0; --n) s = Add(head[n], Multiply(z, s));
  return Add(Multiply(z, s), 1.0);
}

// sin x (or cos x: quadrant_shift 1, sin(x + pi/2)), 0 < x < 2^21, from r and the quadrant:
// +-sin r or +-cos r. sin r = r s(r^2) within 6u^2 (r) + 7u^2 (the series) + 7u^2 (the product) =
// 20u^2; cos r = s(r^2) within 19u^2: both below 2^-101.6, relative.
std::optional<Real> SineOfReduced(const Parts& x, unsigned quadrant_shift, bool negative) {
  const Reduced reduced =
      x.exponent <= kLargestReducedExponent ? ReduceByHalfPi(Magnitude(x)) : ReduceByTwoOverPiBits(x);
  const unsigned quadrant = (reduced.quadrant + quadrant_shift) & 3;
  const Double2 z = Multiply(reduced.r, reduced.r);
  Double2 value = (quadrant & 1) == 0 ? Multiply(reduced.r, EvenSeries(z, kSineHead, kSineTail))
                                      : EvenSeries(z, kCosineHead, kCosineTail);
  if ((quadrant & 2) != 0) value = Negate(value);
  if (value.hi < 0) {
    value = Negate(value);
    negative = !negative;
  }
  return Rounded(value, negative);
}

// --- Arctangent ---

// Below 2^-32 the arctangent of x rounds to x: atan x = x (1 - x^2/3 + ...), x^2/3 < 2^-65. From
// 2^66 on it rounds to the extended value nearest pi/2, 0xc90fdaa22168c235 2^-63: pi/2 lies 0.768 of
// a unit above 0xc90fdaa22168c234 2^-63, 0.268 units (2^-64.9) above the halfway point, and
// atan x = pi/2 - 1/x + ..., 1/x <= 2^-66.
constexpr int kSmallestArctangentExponent = -32;
constexpr int kLargestArctangentExponent = 65;

// atan(i/64) for i = 0 to 64, the nearest double-doubles.
constexpr Double2 kArctangents[65] = {
    {0x0.0p+0, 0x0.0p+0},                            // atan(0/64)
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff50p-61},  // atan(1/64)
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},  // atan(2/64)
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},  // atan(3/64)
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},  // atan(4/64)
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},   // atan(5/64)
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},  // atan(6/64)
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},   // atan(7/64)
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},  // atan(8/64)
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},  // atan(9/64)
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},   // atan(10/64)
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},  // atan(11/64)
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},   // atan(12/64)
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},   // atan(13/64)
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},   // atan(14/64)
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},   // atan(15/64)
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},   // atan(16/64)
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},   // atan(17/64)
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},   // atan(18/64)
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},  // atan(19/64)
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},  // atan(20/64)
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},  // atan(21/64)
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},  // atan(22/64)
    {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},  // atan(23/64)
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},  // atan(24/64)
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},   // atan(25/64)
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},   // atan(26/64)
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},   // atan(27/64)
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},  // atan(28/64)
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},   // atan(29/64)
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},  // atan(30/64)
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},  // atan(31/64)
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},   // atan(32/64)
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},   // atan(33/64)
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},  // atan(34/64)
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},  // atan(35/64)
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},  // atan(36/64)
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},   // atan(37/64)
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},  // atan(38/64)
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},   // atan(39/64)
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},  // atan(40/64)
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},   // atan(41/64)
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},  // atan(42/64)
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},   // atan(43/64)
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},   // atan(44/64)
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},  // atan(45/64)
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},   // atan(46/64)
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},  // atan(47/64)
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},   // atan(48/64)
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},   // atan(49/64)
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},  // atan(50/64)
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},  // atan(51/64)
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},   // atan(52/64)
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},  // atan(53/64)
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},  // atan(54/64)
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},  // atan(55/64)
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},  // atan(56/64)
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},   // atan(57/64)
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},   // atan(58/64)
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},   // atan(59/64)
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},  // atan(60/64)
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},   // atan(61/64)
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},  // atan(62/64)
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},  // atan(63/64)
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},   // atan(64/64)
};

// (-1)^n / (2n + 1) for n = 1 to 3 as double-doubles, for n = 4 to 7 as doubles.
constexpr Double2 kArctangentHead[3] = {{-0x1.5555555555555p-2, -0x1.5555555555555p-56},
                                        {0x1.999999999999ap-3, -0x1.999999999999ap-57},
                                        {-0x1.2492492492492p-3, -0x1.2492492492492p-57}};
constexpr double kArctangentTail[4] = {0x1.c71c71c71c71cp-4, -0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4,
                                       -0x1.1111111111111p-4};

// atan a for 2^-32 <= a < 2^66, a as a double-double.
//
// With c = i/64 the multiple of 1/64 nearest to a (a <= 1) or to 1/a (a > 1),
//   atan a = atan c + atan u,        u = (a - c) / (1 + a c),  a <= 1,
//   atan a = pi/2 - atan c - atan u, u = (1 - a c) / (a + c),  a > 1 (atan(1/a) = atan c + atan u),
// and |u| <= 2^-7 (1 + 2^-50) (64 a and 64 / a are computed in doubles). For a <= 1: a - c within
// 2u^2 (a sum), 1 + a c within 3.5u^2 (a product and a sum), the quotient 15u^2: u within 21u^2,
// relative; exact where c = 0 (u = a / 1). For a > 1, a c is within 1.5u^2 of a number near 1, so
// 1 - a c within 1.5u^2 + 2u^2 |1 - a c| absolute: u within 21u^2 relative, or absolute 1.5u^2 / a
// where 1 - a c nearly cancels, and then atan c, at least 1/64 and near 1/a, dwarfs atan u.
// atan u = u s(w), s(w) = 1 + sum of (-1)^n w^n / (2n + 1), w = u^2 <= 2^-14: the first term left
// out, w^8/17, is below 2^-116; those from n = 4 on add up to less than 2^-59, evaluated in doubles
// within 2^-110; the rest by Horner's rule in double-doubles, the last step 1 + w s_1 with |w s_1| <=
// 2^-15.5: s(w) within 2.2u^2. u s(w) within 21u^2 + 2.2u^2 + 7u^2 = 31u^2 of atan u. The table's
// entries are within u^2 of atan c; where c != 0, atan c + atan u >= atan(1/128) while |atan u| is at
// most that and atan c at most 3 times that, so the sum comes within 31u^2 + 3u^2 + 3u^2 (the sum's
// own) = 37u^2 of atan a or of atan(1/a) <= pi/4; pi/2 less that (pi/2 within u^2, the sum within
// 3u^2), at least pi/4, within 37u^2 + 2u^2 + 3u^2 = 42u^2. The result is within 42u^2 < 2^-100.6,
// relative.
Double2 ArctangentOfMagnitude(Double2 a) {
  const bool inverted = a.hi > 1;
  const double c = NearestWhole(inverted ? 64 / a.hi : 64 * a.hi) / 64;
  const Double2 ac = Multiply(a, c);
  const Double2 u = inverted ? Divide(Add(Negate(ac), 1.0), Add(a, c)) : Divide(Add(a, -c), Add(ac, 1.0));
  const Double2 w = Multiply(u, u);
  double t = kArctangentTail[3];
  for (int n = 2; n >= 0; --n) t = t * w.hi + kArctangentTail[n];
  Double2 s = Add(kArctangentHead[2], Multiply(w, t));
  s = Add(kArctangentHead[1], Multiply(w, s));
  s = Add(kArctangentHead[0], Multiply(w, s));
  s = Add(Multiply(w, s), 1.0);
  const Double2 angle = Add(kArctangents[static_cast<int>(c * 64)], Multiply(u, s));
  return inverted ? Add(kHalfPi2, Negate(angle)) : angle;
}

}  // namespace

Real Atan(const Real& x) {
  if (IsZero(x)) return x;
  if (IsFinite(x)) {
    const Parts parts = PartsOf(x);
    if (parts.exponent < kSmallestArctangentExponent) return x;
    if (parts.exponent > kLargestArctangentExponent) {
      const Real half_pi = MakeReal(0xc90fdaa22168c235, 0);
      return parts.negative ? Real(-half_pi) : half_pi;
    }
    if (const auto value = Rounded(ArctangentOfMagnitude(Magnitude(parts)), parts.negative)) return *value;
  }
  return Real(atan(Wide(x)));
}

Real Sin(const Real& x) {
  if (IsZero(x)) return x;
  if (IsFinite(x)) {
    const Parts parts = PartsOf(x);
    if (parts.exponent < kSmallestReducedExponent) return x;
    if (const auto value = SineOfReduced(parts, 0, parts.negative)) return *value;
    return SlowSine(x, 0);
  }
  return Real(sin(Wide(x)));
}

Real Cos(const Real& x) {
  if (IsZero(x)) return 1;
  if (IsFinite(x)) {
    const Parts parts = PartsOf(x);
    if (parts.exponent < kSmallestReducedExponent) return 1;
    if (const auto value = SineOfReduced(parts, 1, false)) return *value;
    return SlowSine(x, 1);
  }
  return Real(cos(Wide(x)));
}

}  // namespace polar

#endif
