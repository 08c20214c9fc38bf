// The floating-point environment: the modes it sets, and the faults a store reports.
#include "rtl/fpenv.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "rtl/errors.hpp"

namespace polar {
namespace {

using std::ldexp;
using std::sqrt;

class FloatEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
  void TearDown() override { SetFloatEnvironment(); }
};

// An operand the compiler cannot see, so that nothing is folded at compile time. Clang (the
// WebAssembly build's) has no noipa; there the arithmetic has no modes or flags that folding could
// miss.
#if defined(__clang__)
#define POLAR_OPAQUE [[gnu::noinline]]
#else
#define POLAR_OPAQUE [[gnu::noipa]]
#endif
POLAR_OPAQUE Real Opaque(Real x) {
  return x;
}
POLAR_OPAQUE double OpaqueDouble(double x) {
  return x;
}

// Sums whose rounding to nearest differs from every directed rounding: 1 + 3/4 ulp rounds up to
// 1 + ulp (toward zero and downward give 1), 1 + 1/4 ulp rounds down to 1 (upward gives 1 + ulp).
template <typename T>
void ExpectRoundedToNearest(T one, T ulp) {
  EXPECT_EQ(one + ulp * 3 / 4, one + ulp);
  EXPECT_EQ(one + ulp / 4, one);
  EXPECT_EQ(-one - ulp * 3 / 4, -one - ulp);
}

#if defined(__x86_64__) || defined(__i386__)

std::uint16_t X87ControlWord() {
  std::uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}

void SetX87ControlWord(std::uint16_t control) {
  asm volatile("fldcw %0" : : "m"(control));
}

std::uint32_t Mxcsr() {
  std::uint32_t mxcsr = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  return mxcsr;
}

TEST_F(FloatEnvironment, SetsTheX87AndSseModesWhateverTheProcessStartedWith) {
  // A process started with a 53-bit significand, rounding upward in both units and the x87
  // denormal-operand exception unmasked (nothing here has a denormal operand).
  std::fesetround(FE_UPWARD);
  SetX87ControlWord(static_cast<std::uint16_t>((X87ControlWord() & ~0x0302U) | 0x0200U));
  SetFloatEnvironment();

  const std::uint16_t control = X87ControlWord();
  EXPECT_EQ(control & 0x0300U, 0x0300U) << "x87 precision control: 64-bit significand";
  EXPECT_EQ(control & 0x0C00U, 0x0000U) << "x87 rounding control: to nearest";
  EXPECT_EQ(control & 0x003FU, 0x003FU) << "x87 exception masks: all set";
  EXPECT_EQ(Mxcsr() & 0x6000U, 0x0000U) << "SSE rounding control: to nearest";
  EXPECT_EQ(Mxcsr() & 0x1F80U, 0x1F80U) << "SSE exception masks: all set";
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);

  if (!kSoftExtended) {
    // The x87 computes with the 64-bit significand (a 53-bit one loses 2^-63) and to nearest.
    const Real tiny = ldexp(Opaque(1), -63);
    EXPECT_EQ((Opaque(1) + tiny) - Opaque(1), tiny);
    ExpectRoundedToNearest(Opaque(1), tiny);
  }
  // SSE, which computes the doubles, to nearest.
  ExpectRoundedToNearest(OpaqueDouble(1), 0x1p-52);
}

#elif defined(FE_UPWARD)

TEST_F(FloatEnvironment, SetsRoundingToNearestWhateverTheProcessStartedWith) {
  std::fesetround(FE_UPWARD);
  SetFloatEnvironment();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  ExpectRoundedToNearest(OpaqueDouble(1), 0x1p-52);
}

#endif

// WebAssembly rounds to nearest only and has no flags: there the environment has nothing to set.
#if defined(FE_INVALID)
TEST_F(FloatEnvironment, ClearsTheFlagsItFinds) {
  // Flags left by whatever ran before: a division by zero in each unit, then every flag the C
  // interface knows. A flag left set would be taken for a fault of the run's first statement.
  volatile Real extended = Opaque(1) / Opaque(0);
  volatile double sse = OpaqueDouble(1) / OpaqueDouble(0);
  static_cast<void>(extended);
  static_cast<void>(sse);
  std::feraiseexcept(FE_ALL_EXCEPT);
  ASSERT_NE(std::fetestexcept(FE_ALL_EXCEPT), 0);
  SetFloatEnvironment();
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
#if defined(__x86_64__) || defined(__i386__)
  // Each unit on its own: the x87 status word and MXCSR, the flags the C interface names.
  std::uint16_t status = 0;
  asm volatile("fnstsw %0" : "=m"(status));
  EXPECT_EQ(status & FE_ALL_EXCEPT, 0) << "x87 status word " << std::hex << status;
  EXPECT_EQ(Mxcsr() & FE_ALL_EXCEPT, 0U) << "MXCSR " << std::hex << Mxcsr();
#endif
  EXPECT_EQ(Store(Opaque(1) + Opaque(1)), 2.0);
}
#endif

TEST_F(FloatEnvironment, ExtendedArithmeticRoundsToNearestWithTheSixtyFourBitSignificand) {
  const Real tiny = ldexp(Opaque(1), -63);
  EXPECT_EQ((Opaque(1) + tiny) - Opaque(1), tiny);
  ExpectRoundedToNearest(Opaque(1), tiny);
  // A subtrahend 65 places below: 3/8 of a unit, so the difference rounds back up.
  EXPECT_EQ((Opaque(1) + tiny) - ldexp(Opaque(1.5), -65), Opaque(1) + tiny);
  EXPECT_EQ(-ldexp(Opaque(1.5), -65) + (Opaque(1) + tiny), Opaque(1) + tiny);
}

TEST_F(FloatEnvironment, StoreRoundsOnceToNearestTiesToEven) {
  const Real one = Opaque(1);
  const Real half_ulp = ldexp(one, -53);
  EXPECT_EQ(Store(one + half_ulp), 1.0);                              // tie, to even
  EXPECT_EQ(Store(one + 3 * half_ulp), 1.0 + 2 * 0x1p-52);            // tie, to even (up)
  EXPECT_EQ(Store(one + half_ulp + ldexp(one, -63)), 1.0 + 0x1p-52);  // just above the tie
}

// That nothing is stored after a fault is the language's own guarantee (an assignment whose value
// throws does not happen); the survey tests show that the fields after a failed statement stay
// unwritten.
TEST_F(FloatEnvironment, FaultsRaiseAtTheStoreWithTheirClass) {
  struct Case {
    const char* name;
    Real (*formula)();
    std::string_view class_name;
    // The software type raises no flag: its division by zero is an infinity like an overflow's.
    std::string_view soft_class_name;
  };
  const Case cases[] = {
      {"0/0", [] { return Opaque(0) / Opaque(0); }, "EInvalidOp", "EInvalidOp"},
      {"x/0", [] { return Opaque(1) / Opaque(0); }, "EZeroDivide", "EOverflow"},
      {"-x/0", [] { return -Opaque(1) / Opaque(0); }, "EZeroDivide", "EOverflow"},
      {"overflow when rounded to double", [] { return Opaque(1e308) * 10; }, "EOverflow", "EOverflow"},
      {"overflow of the extended format",
       [] {
         Real x = Opaque(1e308);
         for (int i = 0; i < 16; ++i) x = x * Opaque(1e308);
         return x;
       },
       "EOverflow", "EOverflow"},
      {"sqrt of a negative", [] { return Real(sqrt(-Opaque(1))); }, "EInvalidOp", "EInvalidOp"},
      // Non-finite values that raise no flag on their way to the store are refused all the same.
      {"an infinity", [] { return Opaque(std::numeric_limits<Real>::infinity()); }, "EOverflow", "EOverflow"},
      {"a quiet NaN", [] { return Opaque(std::numeric_limits<Real>::quiet_NaN()); }, "EInvalidOp", "EInvalidOp"},
  };
  for (const Case& c : cases) {
    try {
      static_cast<void>(Store(c.formula()));
      ADD_FAILURE() << c.name << ": no error raised";
    } catch (const EMathError& error) {
      EXPECT_EQ(error.ClassName(), kSoftExtended ? c.soft_class_name : c.class_name) << c.name;
    }
    // The flags are cleared with the raise: the next statement starts clean.
    EXPECT_EQ(Store(Opaque(1) + Opaque(1)), 2.0) << c.name;
  }
}

TEST_F(FloatEnvironment, UnderflowAndInexactPassSilently) {
  const Real one = Opaque(1);
  EXPECT_EQ(Store(one / 3), 1.0 / 3.0);
  EXPECT_EQ(Store(ldexp(one, -1074)), 0x1p-1074);
  const double gone = Store(-ldexp(one, -1100));
  EXPECT_EQ(gone, 0.0);
  EXPECT_TRUE(std::signbit(gone));
  EXPECT_EQ(Store(ldexp(one, -16440)), 0.0);  // below even the extended subnormals
}

TEST_F(FloatEnvironment, TheMessagesOfTheFaults) {
  EXPECT_EQ(EZeroDivide(0).Message(), "Floating point division by zero");
  EXPECT_EQ(EInvalidOp(0).Message(), "Invalid floating point operation");
  EXPECT_EQ(EOverflow(0).Message(), "Floating point overflow");
}

}  // namespace
}  // namespace polar
