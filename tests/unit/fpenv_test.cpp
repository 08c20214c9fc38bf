// The floating-point environment: the precision it sets, and the faults a store reports.
#include "rtl/fpenv.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "rtl/errors.hpp"

namespace polar {
namespace {

class FloatEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { SetFloatEnvironment(); }
};

// Operands the compiler cannot see, so that nothing is folded at compile time.
volatile Real zero = 0;
volatile Real one = 1;
volatile Real big = 1e308L;
volatile Real infinity = std::numeric_limits<Real>::infinity();
volatile Real quiet_nan = std::numeric_limits<Real>::quiet_NaN();

TEST_F(FloatEnvironment, ExtendedPrecisionEvenIfTheProcessStartedWithLess) {
  std::uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>((control & ~0x0300U) | 0x0200U);  // 53-bit significand
  asm volatile("fldcw %0" : : "m"(control));
  SetFloatEnvironment();
  const Real tiny = std::ldexp(one, -63);
  EXPECT_EQ((one + tiny) - one, tiny);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST_F(FloatEnvironment, StoreRoundsOnceToNearestTiesToEven) {
  const Real half_ulp = std::ldexp(one, -53);
  EXPECT_EQ(Store(one + half_ulp), 1.0);                                   // tie, to even
  EXPECT_EQ(Store(one + 3 * half_ulp), 1.0 + 2 * 0x1p-52);                 // tie, to even (up)
  EXPECT_EQ(Store(one + half_ulp + std::ldexp(one, -63)), 1.0 + 0x1p-52);  // just above the tie
}

TEST_F(FloatEnvironment, FaultsRaiseAtTheStoreAndNothingIsStored) {
  struct Case {
    const char* name;
    Real (*formula)();
    const char* class_name;
  };
  const Case cases[] = {
      {"0/0", [] { return zero / zero; }, "EInvalidOp"},
      {"x/0", [] { return one / zero; }, "EZeroDivide"},
      {"-x/0", [] { return -one / zero; }, "EZeroDivide"},
      {"overflow when rounded to double", [] { return big * 10; }, "EOverflow"},
      {"overflow of the extended format",
       [] {
         return big * big * big * big * big * big * big * big * big * big * big * big * big * big * big * big * big;
       },
       "EOverflow"},
      {"sqrt of a negative", [] { return std::sqrt(-one); }, "EInvalidOp"},
      // Non-finite values that raise no flag on their way to the store are refused all the same.
      {"an infinity", [] { return static_cast<Real>(infinity); }, "EOverflow"},
      {"a quiet NaN", [] { return static_cast<Real>(quiet_nan); }, "EInvalidOp"},
  };
  for (const Case& c : cases) {
    volatile double target = 7;
    try {
      target = Store(c.formula());
      ADD_FAILURE() << c.name << ": no error raised";
    } catch (const EMathError& error) {
      EXPECT_EQ(error.ClassName(), c.class_name) << c.name;
    }
    EXPECT_EQ(target, 7.0) << c.name;
    // The flags are cleared with the raise: the next statement starts clean.
    EXPECT_EQ(Store(one + one), 2.0) << c.name;
  }
}

TEST_F(FloatEnvironment, UnderflowAndInexactPassSilently) {
  EXPECT_EQ(Store(one / 3), 1.0 / 3.0);
  EXPECT_EQ(Store(std::ldexp(one, -1074)), 0x1p-1074);
  const double gone = Store(-std::ldexp(one, -1100));
  EXPECT_EQ(gone, 0.0);
  EXPECT_TRUE(std::signbit(gone));
  EXPECT_EQ(Store(std::ldexp(one, -16440)), 0.0);  // below even the extended subnormals
}

TEST_F(FloatEnvironment, TheMessagesOfTheFaults) {
  EXPECT_EQ(EZeroDivide(0).Message(), "Floating point division by zero");
  EXPECT_EQ(EInvalidOp(0).Message(), "Invalid floating point operation");
  EXPECT_EQ(EOverflow(0).Message(), "Floating point overflow");
}

}  // namespace
}  // namespace polar
