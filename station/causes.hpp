// Why polar-station writes each message of a run: one named cause a message, and the parts the
// message is made of as data (ids, field names, the offending text, numbers as the writer writes
// them, limits, counts). The English text is composed here from those alone, one place a cause,
// so that the page can say the same in its own words. A cause may name a fault, a cause of its
// own whose text stands within its text ("X: not a number (unexpected byte at 2)"); the fault's
// parts are among the cause's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/errors.hpp"

namespace polar::station {

// Each text below, its parts in braces. A record's kind is as a station file writes it (station,
// ref, point); a field is named as its record or list names it (id, X, Y, direction, distance, a
// key h i z s t code, a list's column by its header, or by its number where it has no name).
enum class Cause : std::uint8_t {
  // A line of a station file, or of a list of known coordinates.
  kUnknownRecord,       // unknown record '{text}'
  kIdTooLong,           // id longer than {bytes} bytes
  kCodeTooLong,         // code longer than {bytes} bytes
  kUnknownKey,          // {kind}: unknown key '{key}'
  kKeyTwice,            // {kind}: key '{key}' twice
  kExtraField,          // [{kind}: ]extra field '{text}'
  kMissingField,        // [{kind}: ]missing field {field}
  kSlopeWithoutZenith,  // {kind}: s without z
  kNotANumber,          // {field}: not a number ({fault})
  kDecimalComma,        // {field}: not a number ({fault}); the decimal point is '.'
  kBadField,            // {field}: {fault}
  kLineTooLong,         // line longer than {bytes} bytes
  kHeaderRefused,       // header '{header}'{fault}: the list is not read
  kGivenAgain,          // point {id} given again, other than at {file}:{at_line}: the later holds
  // A block of a GSI file.
  kBlockTooLong,          // block longer than {bytes} bytes
  kBadWord,               // word #{position} '{word}': {fault}  ({word} its first bytes, and ... where cut)
  kWordTwice,             // word {word} twice
  kBadWordValue,          // word {word}: {fault}
  kObservationFirst,      // observation before any station; --station names one
  kNoPointId,             // observation without its point id (word 11)
  kNoStationId,           // station without its id (word 11 or 16)
  kNoCodeStationId,       // station without its id (word 42)
  kNoTargetHeight,        // no target height: word 87 at line {at_line} refused
  kLateInstrumentHeight,  // instrument height after the setup's first sight (word 88)
  kTargetHeightsDiffer,   // {what} {id}: target height {height} m at line {at_line} other than {first_height} m at
                          // line {first_line}: no height  (a height left out reads "none", without m)
  kCodesDiffer,           // {what} {id}: code {code} at line {at_line} other than {first_code} at line {first_line}:
                          // the first holds
  kComputedPointApart,    // point {id} is {apart} m from point {id} of station {station} (over {tolerance} m): a new
                          // point
  kReferenceSightsApart,  // reference {id} at line {at_line} is {apart} m from reference {id} at line {first_line}
                          // (over {tolerance} m)
  kPointSightsApart,      // point {id} at line {at_line} is {apart} m from point {id} at line {first_line} (over
                          // {tolerance} m): two points, not averaged
  kNoDistance,            // point {id}: not a known point, and without a distance (word 31 or 32)
  // A record taken by the station run, or a design point set out.
  kSpreadOverLimit,          // {what} {id}: spread {spread} cc over the limit {limit} cc
  kReferenceFirst,           // reference before any station
  kReferenceAfterPoint,      // reference after the station's first point
  kReferenceOnStation,       // reference {id} on the station
  kReferenceOverflow,        // reference {id}: beyond the range of a double
  kReferenceHeightOverflow,  // reference {id}: height beyond the range of a double
  kPointFirst,               // point before any station
  kPointOverflow,            // point {id}: result beyond the range of a double
  kPointHeightOverflow,      // point {id}: height beyond the range of a double
  kDesignOnStation,          // design point {id} on station {station}
  kDesignOverflow,           // design point {id} from station {station}: beyond the range of a double
  kDesignHeightOverflow,     // design point {id} from station {station}: height beyond the range of a double
  // A station, an input, a stream.
  kStationRefused,  // station {station} not oriented: {fault}; {skipped} point[s] skipped (one refused
                    // before its id was read: station at line {at_line})
  kHeightsRefused,  // station {station} heights refused: height residual {residual} mm of reference {reference}
                    // over the limit {limit} mm; {without} point[s] without height
  kHeightsDropped,  // point {id} of station {station} on: heights and codes not written, as the first station
                    // had none
  kNoStation,       // no station in it
  kInputFailed,     // {message}  (the run-time's message of its I/O result {code}, or of the system's {error})
  kIsADirectory,    // is a directory
  kWriteFailed,     // {message}  (likewise)
  // A command line refused (its second line, kTryHelp, is always the same).
  kUnknownOption,        // unknown option '{option}'
  kNeedsValue,           // option '{option}' needs a value
  kBadValue,             // bad value '{value}' for {option}
  kStationNeedsXY,       // option '--station' needs X and Y, or neither
  kNoDistanceDeviation,  // --distance-sd and --distance-ppm both 0: a distance's standard deviation must be above 0
  kStakeoutFormat,       // option '--stakeout' writes text or csv, not {format}
  // The faults a cause names.
  kUnexpectedByte,      // unexpected byte at {at}
  kNoDigitAfterSign,    // no digit after the sign
  kNoExponentDigit,     // no digit in the exponent
  kNoValue,             // no value
  kOverflow,            // beyond the range of a double
  kTooManyDigits,       // more than 19 significant digits
  kZenithRange,         // not from 0 to a full turn
  kMinutesOver59,       // minutes {minutes} beyond 59
  kSecondsOver59,       // seconds {seconds} beyond 59
  kNoClosingQuote,      // no closing quote
  kAfterClosingQuote,   // '{text}' after its closing quote
  kNoCoordinatesNamed,  //  names no coordinates (X and Y, or N and E)
  kNoXNamed,            //  names no X (the northing)
  kNoYNamed,            //  names no Y (the easting)
  kNoIdNamed,           //  names no id
  kNotAWord,            // not a word of {data} data characters
  kNotADigit,           // not a digit '{digit}' in the data at {at}
  kAngleUnits,          // units digit '{units}' is not one of the angles' 2, 3, 4, 5
  kLengthUnits,         // units digit '{units}' is not one of the lengths' 0, 1, 6, 7, 8, .
  kSlopeWithoutAngle,   // a slope distance without its zenith angle (word 22)
  // Why a station was not oriented (station/events.hpp, StationCause and FreeStationFault).
  kRecordRefused,           // its record refused
  kReferenceRefused,        // a reference refused
  kNoReference,             // no reference
  kOrientedByInstrument,    // no reference, but the instrument oriented it (word 25): --oriented takes its
                            // directions as azimuths
  kResidualOverLimit,       // residual {residual} cc of reference {reference} over the limit {limit} cc
  kDistanceOverLimit,       // distance residual {residual} mm of reference {reference} over the limit {limit} mm
  kFreeTooFew,              // a free station (neither known nor computed), too few references to fix it: 3, or
                            // 2 with distances
  kFreeCollinear,           // a free station (...), its references on one line
  kFreeDangerCircle,        // a free station (...), on or near the circle through its references
  kFreeIllConditioned,      // a free station (...), its references too weak a figure to fix it
  kFreeNoConvergence,       // a free station (...), its adjustment did not converge
  kFreeOverflow,            // a free station (...), beyond the range of a double
  kFreeReferenceOnStation,  // a free station (...), a reference on the station
  kFreeInvalidPrecision,    // a free station (...), a distance's standard deviation not above 0
};
inline constexpr std::size_t kCauseCount = static_cast<std::size_t>(Cause::kFreeInvalidPrecision) + 1;

// A cause's name, as the page's results give it ("not-a-number").
std::string_view CauseName(Cause cause);

// One part of a message: its name, and its text as the message holds it.
struct CauseArg {
  std::string_view name;
  std::string value;
};

// Why a line, a station or an input was refused: the cause, its fault if it names one, and the
// parts of both.
struct Reason {
  Cause cause = Cause::kNoStation;
  std::vector<CauseArg> args;
  std::optional<Cause> fault;

  Reason() = default;
  Reason(Cause why, std::initializer_list<CauseArg> parts) : cause(why), args(parts) {}
  // `why`, its fault `inner` (itself without a fault), and the parts of both, `parts` first.
  Reason(Cause why, std::initializer_list<CauseArg> parts, const Reason& inner);

  // The part named `name`, empty where it has none.
  [[nodiscard]] std::string_view Arg(std::string_view name) const;
};

// The English text of a reason, as a message says it after its place.
std::string ReasonText(const Reason& reason);

// An input or a stream that failed (kInputFailed, kWriteFailed): its result's code in the message
// table ("code") or the system's own number ("error"), and the run-time's message for it.
Reason IoReason(Cause cause, IoResult result);

// A message of a run, whole: its reason and its place, an input or a stream, and the line there
// (0: none).
struct RunMessage {
  Reason reason;
  std::optional<std::string> place;
  std::size_t line = 0;
};

// The line the message is written as, without its end: "polar-station: PLACE:LINE: TEXT".
std::string RunMessageText(const RunMessage& message);

}  // namespace polar::station
