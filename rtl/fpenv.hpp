// The floating-point environment of the run and the one way an extended result becomes a double.
#pragma once

#include "rtl/real.hpp"

namespace polar {

// Sets the environment once, at the start of the run. On x86: rounding to nearest (ties to even)
// in both units, the x87 control word and SSE's MXCSR (fesetround sets the two); in the x87
// control word also precision control to the 64-bit significand and all six exception masks (faults
// are found by their flags, see Store); MXCSR's exception masks are left as the process began, all
// set; then every flag of both units is cleared. Elsewhere (aarch64): rounding to nearest in FPCR
// and every flag in FPSR cleared; FPCR's trap enables stay off, as every process starts.
void SetFloatEnvironment();

// Rounds an extended result once to a double, as every formula's result is stored. If the
// statement that produced `value` signalled an invalid operation, a division by zero or an
// overflow (the rounding to double included), raises EInvalidOp, EZeroDivide or EOverflow,
// placed at the caller, before anything is stored; a NaN or an infinity is never stored either,
// flag or not (EInvalidOp, EOverflow). Underflow and inexact results pass.
//
// With the software extended type there are no flags: a NaN is EInvalidOp and an infinity
// EOverflow, a division by zero included (its infinity cannot be told from an overflow's).
//
// The result is an argument, so the whole formula is evaluated before the flags are read; the
// function is never inlined, so no optimisation can move arithmetic across that test.
[[gnu::noinline]] double Store(Real value);

// Whether a flag that Store would find is raised: true when the next Store, whatever its value,
// would raise for a statement before it. Never on the software path, which has no flags.
bool FaultPending();

// For a figure that is only shown, never computed on: `value` (not a NaN) rounded once to a double,
// where one beyond the double range is the infinity of its sign. Raises nothing, and leaves no flag
// for the next Store to find.
double StoreOrInfinity(Real value);

}  // namespace polar
