#include "rtl/fpenv.hpp"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "devices/devices.hpp"
#include "rtl/errors.hpp"

namespace polar {

namespace {

#if defined(__x86_64__) || defined(__i386__)
// x87 control word fields.
constexpr std::uint16_t kExceptionMasks = 0x003F;  // all six exceptions masked
constexpr std::uint16_t kPrecisionMask = 0x0300;   // precision control
constexpr std::uint16_t kPrecision64 = 0x0300;     // 64-bit significand
constexpr std::uint16_t kRoundingMask = 0x0C00;    // rounding control; 00 is to nearest
#endif

}  // namespace

void SetFloatEnvironment() {
  std::fesetround(FE_TONEAREST);
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>((control & ~(kPrecisionMask | kRoundingMask)) | kPrecision64 | kExceptionMasks);
  asm volatile("fldcw %0" : : "m"(control));
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
}

double StoreOrInfinity(Real value) {
  // Compared before the rounding, which would raise the overflow flag.
  if (!(Abs(value) < kDoubleOverflowThreshold)) {
    return value < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return Store(value);
}

#if POLAR_SOFT_EXTENDED

double Store(Real value) {
  // The software type raises no flag: its results say it all. An overflow, in the formula or in the
  // rounding to double, leaves an infinity; an invalid operation a NaN. A division by zero leaves an
  // infinity too and cannot be told from an overflow. No formula of the run divides by a zero.
  const double result = static_cast<double>(value);
  if (!std::isfinite(result)) {
    const std::uint32_t place = ImageOffset(__builtin_return_address(0));
    if (std::isnan(result)) throw EInvalidOp(place);
    throw EOverflow(place);
  }
  return result;
}

bool FaultPending() {
  return false;
}

#else

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

bool FaultPending() {
  return std::fetestexcept(kFaults) != 0;
}

double Store(Real value) {
  // The rounding to double is part of the statement: its overflow flag must be raised before the
  // flags are read, and the volatile store with the barrier keeps the two in that order.
  volatile double stored = static_cast<double>(value);
  asm volatile("" ::: "memory");
  const int raised = std::fetestexcept(kFaults);
  const double result = stored;
  // No formula of the run can yield an infinity or a NaN from its finite inputs without one of those
  // flags; the test of the value as well keeps a lost flag (as under an emulator that does not model
  // them) from ever letting a non-finite result through.
  if (raised != 0 || !std::isfinite(result)) {
    std::feclearexcept(kFaults);
    const std::uint32_t place = ImageOffset(__builtin_return_address(0));
    if ((raised & FE_INVALID) != 0 || std::isnan(result)) throw EInvalidOp(place);
    if ((raised & FE_DIVBYZERO) != 0) throw EZeroDivide(place);
    throw EOverflow(place);
  }
  return result;
}

#endif

}  // namespace polar
