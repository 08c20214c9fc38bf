// The words of Leica's GSI blocks: one word's parts, and its digits with its units digit as the
// nearest double of the exact value, in metres or grads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/bits.hpp"
#include "station/causes.hpp"

namespace polar::station {

// The data characters of a GSI-8 word, and of a GSI-16 one (a block that begins with *).
inline constexpr std::size_t kNarrowData = 8;
inline constexpr std::size_t kWideData = 16;

// One word as it stands: the index of 2 or 3 digits, four information characters, the sign and
// the data characters, right-justified.
struct GsiWord {
  int index = 0;
  char input_mode = '0';  // the third information character: 4 for the result of an on-board function
  char units = '0';       // the fourth: the units digit
  bool negative = false;
  std::string_view data;  // 8 or 16 characters
  // The data characters all '-': the instrument had no value. Such a word counts as absent.
  [[nodiscard]] bool Missing() const {
    return (data.empty() || data.front() == '-') && data.find_first_not_of('-') == std::string_view::npos;
  }
};

// Splits `text` into its parts, with `data_length` data characters: true, or false with why in
// `reason` ("not a word of 8 data characters"). Only the shape is checked here; the data's digits
// are checked where the value is read.
bool SplitGsiWord(std::string_view text, std::size_t data_length, GsiWord& word, Reason& reason);

// An id from a word's data: its leading zeros stripped, one 0 kept of all zeros.
std::string_view GsiId(std::string_view data);

// An angle as its word gives it, exactly: a whole number of its unit's steps, with the units digit.
// 2: 1/100000 grad; 3: 1/100000 degree; 4: DDDMMSSs, counted here in tenths of a second; 5: 1/10000 mil.
struct GsiAngle {
  std::int64_t steps = 0;
  char units = '2';
};

// The steps of a half turn in the angle's unit (200 grads, 180 degrees, 3200 mil): exact, so that
// the other face is brought to face I before the one rounding.
std::int64_t HalfTurnSteps(char units);

// Reads the angle of a word: true, or false with why. Refused: a units digit that is not an angle's,
// a data character that is not a digit, DMS minutes or seconds beyond 59.
bool ReadGsiAngle(const GsiWord& word, GsiAngle& angle, Reason& reason);

// The angle in grads: the double nearest to its exact value, rounded once.
double AngleGrads(const GsiAngle& angle);
// The same for magnitude * 10^scale steps of the unit of `units`, with its sign: the one exact
// conversion of an angle, which the station format's degrees and DMS take too. The magnitude is
// below 2^96, the scale within +-400.
double AngleGrads(UInt128 magnitude, bool negative, char units, std::int64_t scale);

// Reads a length or a coordinate of a word in metres: the double nearest to its exact value,
// rounded once; true, or false with why. Units digits: 0 and . 1 mm, 6 1/10 mm, 8 1/100 mm; 1
// 1/1000 ft, 7 1/10000 ft (the international foot, 0.3048 m).
bool ReadGsiLength(const GsiWord& word, double& metres, Reason& reason);

// The two ways of the conversions above, exposed so that the tests hold one against the other: of
// magnitude * 10^scale steps of the unit of `units`, an angle's where `angle` (to grads), else a
// length's (to metres). By division: one IEEE division of two integers, each exact in a double,
// where they are (false where not); by digits: the quotient's decimal digits through the number
// reader's conversion, for every value.
bool StepsByDivision(UInt128 magnitude, bool negative, char units, bool angle, std::int64_t scale, double& value);
double StepsByDigits(UInt128 magnitude, bool negative, char units, bool angle, std::int64_t scale);

}  // namespace polar::station
