#include "dialog/result_display.hpp"

#include "numtext/double_to_text.hpp"

namespace polar {

namespace {

// Both coordinates are shown in metres to the millimetre, in at least seven characters.
constexpr int kWidth = 7;
constexpr int kDecimals = 3;

}  // namespace

void WriteResultBlock(Console& console, double XP, double YP) {
  console.Write("Wspolrzedne szukanego punktu:");
  console.WriteLineEnd();
  CheckInOut(console);

  console.Write("X = ");
  WriteFixed(console, XP, kWidth, kDecimals);
  console.Write("m");
  console.WriteLineEnd();
  CheckInOut(console);

  console.Write("Y = ");
  WriteFixed(console, YP, kWidth, kDecimals);
  console.Write("m");
  console.Flush();
  CheckInOut(console);
}

}  // namespace polar
