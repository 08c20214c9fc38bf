// The floating-point environment of the run and the one way an extended result becomes a double.
#pragma once

#include "rtl/real.hpp"

namespace polar {

// Sets the environment once, at the start of the run: x87 precision control to the 64-bit
// significand, rounding to nearest (ties to even) for x87 and SSE, every exception masked (faults
// are found by their flags, see Store) and every flag cleared.
void SetFloatEnvironment();

// Rounds an extended result once to a double, as every formula's result is stored. If the
// statement that produced `value` signalled an invalid operation, a division by zero or an
// overflow (the rounding to double included), raises EInvalidOp, EZeroDivide or EOverflow,
// placed at the caller, before anything is stored; a NaN or an infinity is never stored either,
// flag or not (EInvalidOp, EOverflow). Underflow and inexact results pass.
//
// The result is an argument, so the whole formula is evaluated before the flags are read; the
// function is never inlined, so no optimisation can move arithmetic across that test.
[[gnu::noinline]] double Store(Real value);

}  // namespace polar
