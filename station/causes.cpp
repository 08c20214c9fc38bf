/*
 * Turns the cause of a refusal and its named parts into an English message, and gives each cause
 * its fixed name for other outputs. A message takes one path: RunMessageText adds the place,
 * ReasonText starts the text, and Text picks the sentence for the cause and fills in the parts it
 * looks up with Reason::Arg. Where a cause has a fault, FaultText calls Text again with the same
 * Reason, so both sentences draw on one list of parts. Names take a separate path: CauseName
 * indexes a constant table whose size and order are checked at compile time. No state is kept
 * between calls.
 */
#include "station/causes.hpp"

#include <array>
#include <utility>

#include "station/messages.hpp"

namespace polar::station {

namespace {

// Pairs a cause with its name. The cause is stored for InOrder's check alone: CauseName finds an
// entry by its position and does not compare it.
struct CauseEntry {
  Cause cause;
  std::string_view name;
};

// In the enumeration's order, each entry at its cause's value (checked below).
constexpr std::array kCauses = {
    CauseEntry{Cause::kUnknownRecord, "unknown-record"},
    CauseEntry{Cause::kIdTooLong, "id-too-long"},
    CauseEntry{Cause::kCodeTooLong, "code-too-long"},
    CauseEntry{Cause::kUnknownKey, "unknown-key"},
    CauseEntry{Cause::kKeyTwice, "key-twice"},
    CauseEntry{Cause::kExtraField, "extra-field"},
    CauseEntry{Cause::kMissingField, "missing-field"},
    CauseEntry{Cause::kSlopeWithoutZenith, "slope-without-zenith"},
    CauseEntry{Cause::kNotANumber, "not-a-number"},
    CauseEntry{Cause::kDecimalComma, "decimal-comma"},
    CauseEntry{Cause::kBadField, "bad-field"},
    CauseEntry{Cause::kLineTooLong, "line-too-long"},
    CauseEntry{Cause::kHeaderRefused, "header-refused"},
    CauseEntry{Cause::kGivenAgain, "given-again"},
    CauseEntry{Cause::kBlockTooLong, "block-too-long"},
    CauseEntry{Cause::kBadWord, "bad-word"},
    CauseEntry{Cause::kWordTwice, "word-twice"},
    CauseEntry{Cause::kBadWordValue, "bad-word-value"},
    CauseEntry{Cause::kObservationFirst, "observation-first"},
    CauseEntry{Cause::kNoPointId, "no-point-id"},
    CauseEntry{Cause::kNoStationId, "no-station-id"},
    CauseEntry{Cause::kNoCodeStationId, "no-code-station-id"},
    CauseEntry{Cause::kNoTargetHeight, "no-target-height"},
    CauseEntry{Cause::kLateInstrumentHeight, "late-instrument-height"},
    CauseEntry{Cause::kTargetHeightsDiffer, "target-heights-differ"},
    CauseEntry{Cause::kCodesDiffer, "codes-differ"},
    CauseEntry{Cause::kComputedPointApart, "computed-point-apart"},
    CauseEntry{Cause::kReferenceSightsApart, "reference-sights-apart"},
    CauseEntry{Cause::kPointSightsApart, "point-sights-apart"},
    CauseEntry{Cause::kNoDistance, "no-distance"},
    CauseEntry{Cause::kSpreadOverLimit, "spread-over-limit"},
    CauseEntry{Cause::kReferenceFirst, "reference-first"},
    CauseEntry{Cause::kReferenceAfterPoint, "reference-after-point"},
    CauseEntry{Cause::kReferenceOnStation, "reference-on-station"},
    CauseEntry{Cause::kReferenceOverflow, "reference-overflow"},
    CauseEntry{Cause::kReferenceHeightOverflow, "reference-height-overflow"},
    CauseEntry{Cause::kPointFirst, "point-first"},
    CauseEntry{Cause::kPointOverflow, "point-overflow"},
    CauseEntry{Cause::kPointHeightOverflow, "point-height-overflow"},
    CauseEntry{Cause::kDesignOnStation, "design-on-station"},
    CauseEntry{Cause::kDesignOverflow, "design-overflow"},
    CauseEntry{Cause::kDesignHeightOverflow, "design-height-overflow"},
    CauseEntry{Cause::kStationRefused, "station-refused"},
    CauseEntry{Cause::kHeightsRefused, "heights-refused"},
    CauseEntry{Cause::kHeightsDropped, "heights-dropped"},
    CauseEntry{Cause::kNoStation, "no-station"},
    CauseEntry{Cause::kInputFailed, "input-failed"},
    CauseEntry{Cause::kIsADirectory, "is-a-directory"},
    CauseEntry{Cause::kWriteFailed, "write-failed"},
    CauseEntry{Cause::kUnknownOption, "unknown-option"},
    CauseEntry{Cause::kNeedsValue, "needs-value"},
    CauseEntry{Cause::kBadValue, "bad-value"},
    CauseEntry{Cause::kStationNeedsXY, "station-needs-xy"},
    CauseEntry{Cause::kNoDistanceDeviation, "no-distance-deviation"},
    CauseEntry{Cause::kStakeoutFormat, "stakeout-format"},
    CauseEntry{Cause::kUnexpectedByte, "unexpected-byte"},
    CauseEntry{Cause::kNoDigitAfterSign, "no-digit-after-sign"},
    CauseEntry{Cause::kNoExponentDigit, "no-exponent-digit"},
    CauseEntry{Cause::kNoValue, "no-value"},
    CauseEntry{Cause::kOverflow, "overflow"},
    CauseEntry{Cause::kTooManyDigits, "too-many-digits"},
    CauseEntry{Cause::kZenithRange, "zenith-range"},
    CauseEntry{Cause::kMinutesOver59, "minutes-over-59"},
    CauseEntry{Cause::kSecondsOver59, "seconds-over-59"},
    CauseEntry{Cause::kNoClosingQuote, "no-closing-quote"},
    CauseEntry{Cause::kAfterClosingQuote, "after-closing-quote"},
    CauseEntry{Cause::kNoCoordinatesNamed, "no-coordinates-named"},
    CauseEntry{Cause::kNoXNamed, "no-x-named"},
    CauseEntry{Cause::kNoYNamed, "no-y-named"},
    CauseEntry{Cause::kNoIdNamed, "no-id-named"},
    CauseEntry{Cause::kNotAWord, "not-a-word"},
    CauseEntry{Cause::kNotADigit, "not-a-digit"},
    CauseEntry{Cause::kAngleUnits, "angle-units"},
    CauseEntry{Cause::kLengthUnits, "length-units"},
    CauseEntry{Cause::kSlopeWithoutAngle, "slope-without-angle"},
    CauseEntry{Cause::kRecordRefused, "record-refused"},
    CauseEntry{Cause::kReferenceRefused, "reference-refused"},
    CauseEntry{Cause::kNoReference, "no-reference"},
    CauseEntry{Cause::kOrientedByInstrument, "oriented-by-instrument"},
    CauseEntry{Cause::kResidualOverLimit, "residual-over-limit"},
    CauseEntry{Cause::kDistanceOverLimit, "distance-over-limit"},
    CauseEntry{Cause::kFreeTooFew, "free-too-few"},
    CauseEntry{Cause::kFreeCollinear, "free-collinear"},
    CauseEntry{Cause::kFreeDangerCircle, "free-danger-circle"},
    CauseEntry{Cause::kFreeIllConditioned, "free-ill-conditioned"},
    CauseEntry{Cause::kFreeNoConvergence, "free-no-convergence"},
    CauseEntry{Cause::kFreeOverflow, "free-overflow"},
    CauseEntry{Cause::kFreeReferenceOnStation, "free-reference-on-station"},
    CauseEntry{Cause::kFreeInvalidPrecision, "free-invalid-precision"},
};
// The array takes its size from its initialisers, so an entry left out stops the build here.
// kCauseCount is derived from kFreeInvalidPrecision, the last enumerator: a cause placed after it
// needs that definition moved as well.
static_assert(kCauses.size() == kCauseCount, "a name for every cause");
// Complements the size check: two entries swapped leave the size right but fail here. For example,
// kIdTooLong has the value 1, so it must be entry 1; at entry 2 the comparison 1 != 2 returns
// false. It is constexpr so that the static_assert can run it.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < kCauses.size(); ++i) {
    if (static_cast<std::size_t>(kCauses[i].cause) != i) return false;
  }
  return true;
}
static_assert(InOrder(), "each cause's name at its value");

// "1 point skipped", "2 points skipped".
std::string Counted(std::string_view count, std::string_view what, std::string_view after) {
  std::string text(count);
  // The count arrives as text and is compared as text, so just "1" takes the singular: "1 point
  // skipped", but "0 points skipped". The noun must be one that forms its plural with a plain s.
  text.append(" ").append(what).append(count == "1" ? "" : "s").append(after);
  return text;
}

// Declared ahead because FaultText and Text call each other.
std::string Text(Cause cause, const Reason& r);

// The text of the reason's fault.
std::string FaultText(const Reason& r) {
  // The whole reason is handed on, since the fault's parts lie in the same list as the cause's.
  // r.fault is still set in that inner call, so a fault must be a cause whose own text does not
  // use FaultText; otherwise the two would call each other without end. With no fault the text is
  // empty.
  return r.fault ? Text(*r.fault, r) : std::string();
}

// Builds the sentence for `cause`, which is r.cause on the first call and *r.fault on the inner
// one; the parts come from r both times. A part that r lacks reads as empty and leaves a gap in
// the sentence rather than an error, so whoever builds a Reason must use the part names looked up
// here.
std::string Text(Cause cause, const Reason& r) {
  // Copies the part into a std::string, so that the cases can join it to literals with +.
  const auto a = [&r](std::string_view name) { return std::string(r.Arg(name)); };
  // A list's field without a name is its column's number.
  const auto field = [&]() { return r.Arg("column").empty() ? a("field") : "column " + a("column"); };
  // The prefix for a record's kind, with its colon, or nothing where no kind is given: kind "ref"
  // and key "q" give "ref: unknown key 'q'", while without a kind the text starts at "unknown
  // key".
  const auto kind = [&]() { return r.Arg("kind").empty() ? std::string() : a("kind") + ": "; };
  // The opening shared by the kFree causes. It is a view, so each of those cases makes a
  // std::string of it before adding to it.
  constexpr std::string_view kFree = "a free station (neither known nor computed), ";
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new cause that has no text.
  switch (cause) {
    case Cause::kUnknownRecord: return "unknown record '" + a("text") + "'";
    case Cause::kIdTooLong: return "id longer than " + a("bytes") + " bytes";
    case Cause::kCodeTooLong: return "code longer than " + a("bytes") + " bytes";
    case Cause::kUnknownKey: return kind() + "unknown key '" + a("key") + "'";
    case Cause::kKeyTwice: return kind() + "key '" + a("key") + "' twice";
    case Cause::kExtraField: return kind() + "extra field '" + a("text") + "'";
    case Cause::kMissingField: return kind() + "missing field " + field();
    case Cause::kSlopeWithoutZenith: return kind() + "s without z";
    // Two texts in one: column "3" with the fault kNoValue gives "column 3: not a number (no
    // value)".
    case Cause::kNotANumber: return field() + ": not a number (" + FaultText(r) + ")";
    case Cause::kDecimalComma: return field() + ": not a number (" + FaultText(r) + "); the decimal point is '.'";
    case Cause::kBadField: return field() + ": " + FaultText(r);
    case Cause::kLineTooLong: return "line longer than " + a("bytes") + " bytes";
    // No space or colon stands before the fault's text, because the faults that say what a header
    // does not name begin with a space of their own: header 'id;Y' names no X (the northing): the
    // list is not read.
    case Cause::kHeaderRefused: return "header '" + a("header") + "'" + FaultText(r) + ": the list is not read";
    case Cause::kGivenAgain:
      return "point " + a("id") + " given again, other than at " + a("file") + ":" + a("at_line") + ": the later holds";
    case Cause::kBlockTooLong: return "block longer than " + a("bytes") + " bytes";
    case Cause::kBadWord: return "word #" + a("position") + " '" + a("word") + "': " + FaultText(r);
    case Cause::kWordTwice: return "word " + a("word") + " twice";
    case Cause::kBadWordValue: return "word " + a("word") + ": " + FaultText(r);
    case Cause::kObservationFirst: return "observation before any station; --station names one";
    case Cause::kNoPointId: return "observation without its point id (word 11)";
    case Cause::kNoStationId: return "station without its id (word 11 or 16)";
    case Cause::kNoCodeStationId: return "station without its id (word 42)";
    case Cause::kNoTargetHeight: return "no target height: word 87 at line " + a("at_line") + " refused";
    case Cause::kLateInstrumentHeight: return "instrument height after the setup's first sight (word 88)";
    case Cause::kTargetHeightsDiffer: {
      const auto height = [&](std::string_view name) {
        return r.Arg(name).empty() ? std::string("none") : a(name) + " m";
      };
      return a("what") + " " + a("id") + ": target height " + height("height") + " at line " + a("at_line") +
             " other than " + height("first_height") + " at line " + a("first_line") + ": no height";
    }
    case Cause::kCodesDiffer:
      return a("what") + " " + a("id") + ": code " + a("code") + " at line " + a("at_line") + " other than " +
             a("first_code") + " at line " + a("first_line") + ": the first holds";
    case Cause::kComputedPointApart:
      // The id stands twice on purpose: both points carry the same one, and the station tells them
      // apart.
      return "point " + a("id") + " is " + a("apart") + " m from point " + a("id") + " of station " + a("station") +
             " (over " + a("tolerance") + " m): a new point";
    case Cause::kReferenceSightsApart:
    case Cause::kPointSightsApart: {
      // Tests `cause`, the one being worded, and not r.cause. The noun is used for both sights,
      // and only points get the closing words about not being averaged.
      const std::string what = cause == Cause::kPointSightsApart ? "point " : "reference ";
      return what + a("id") + " at line " + a("at_line") + " is " + a("apart") + " m from " + what + a("id") +
             " at line " + a("first_line") + " (over " + a("tolerance") + " m)" +
             (cause == Cause::kPointSightsApart ? ": two points, not averaged" : "");
    }
    case Cause::kNoDistance: return "point " + a("id") + ": not a known point, and without a distance (word 31 or 32)";
    case Cause::kSpreadOverLimit:
      return a("what") + " " + a("id") + ": spread " + a("spread") + " cc over the limit " + a("limit") + " cc";
    case Cause::kReferenceFirst: return "reference before any station";
    case Cause::kReferenceAfterPoint: return "reference after the station's first point";
    case Cause::kReferenceOnStation: return "reference " + a("id") + " on the station";
    case Cause::kReferenceOverflow: return "reference " + a("id") + ": beyond the range of a double";
    case Cause::kReferenceHeightOverflow: return "reference " + a("id") + ": height beyond the range of a double";
    case Cause::kPointFirst: return "point before any station";
    case Cause::kPointOverflow: return "point " + a("id") + ": result beyond the range of a double";
    case Cause::kPointHeightOverflow: return "point " + a("id") + ": height beyond the range of a double";
    case Cause::kDesignOnStation: return "design point " + a("id") + " on station " + a("station");
    case Cause::kDesignOverflow:
      return "design point " + a("id") + " from station " + a("station") + ": beyond the range of a double";
    case Cause::kDesignHeightOverflow:
      return "design point " + a("id") + " from station " + a("station") + ": height beyond the range of a double";
    case Cause::kStationRefused:
      return "station " + (r.Arg("at_line").empty() ? a("station") : "at line " + a("at_line")) +
             " not oriented: " + FaultText(r) + "; " + Counted(r.Arg("skipped"), "point", " skipped");
    case Cause::kHeightsRefused:
      return "station " + a("station") + " heights refused: height residual " + a("residual") + " mm of reference " +
             a("reference") + " over the limit " + a("limit") + " mm; " +
             Counted(r.Arg("without"), "point", " without height");
    case Cause::kHeightsDropped:
      return "point " + a("id") + " of station " + a("station") +
             " on: heights and codes not written, as the first station had none";
    case Cause::kNoStation: return "no station in it";
    case Cause::kInputFailed:
    // Only the message part is shown; the number that IoReason stores beside it stays available as
    // data.
    case Cause::kWriteFailed: return a("message");
    // This kIsADirectory is a text constant and not the enumerator: Cause is a scoped enum, so its
    // members need the Cause:: prefix.
    case Cause::kIsADirectory: return std::string(kIsADirectory);
    case Cause::kUnknownOption: return "unknown option '" + a("option") + "'";
    case Cause::kNeedsValue: return "option '" + a("option") + "' needs a value";
    case Cause::kBadValue: return "bad value '" + a("value") + "' for " + a("option");
    case Cause::kStationNeedsXY: return "option '--station' needs X and Y, or neither";
    case Cause::kNoDistanceDeviation:
      return "--distance-sd and --distance-ppm both 0: a distance's standard deviation must be above 0";
    case Cause::kStakeoutFormat: return "option '--stakeout' writes text or csv, not " + a("format");
    case Cause::kUnexpectedByte: return "unexpected byte at " + a("at");
    case Cause::kNoDigitAfterSign: return "no digit after the sign";
    case Cause::kNoExponentDigit: return "no digit in the exponent";
    case Cause::kNoValue: return "no value";
    case Cause::kOverflow: return "beyond the range of a double";
    case Cause::kTooManyDigits: return "more than 19 significant digits";
    case Cause::kZenithRange: return "not from 0 to a full turn";
    case Cause::kMinutesOver59: return "minutes " + a("minutes") + " beyond 59";
    case Cause::kSecondsOver59: return "seconds " + a("seconds") + " beyond 59";
    case Cause::kNoClosingQuote: return "no closing quote";
    case Cause::kAfterClosingQuote: return "'" + a("text") + "' after its closing quote";
    // The leading space belongs to the text, here and in the three cases below, because
    // kHeaderRefused sets it directly after the header's closing quote.
    case Cause::kNoCoordinatesNamed: return " names no coordinates (X and Y, or N and E)";
    case Cause::kNoXNamed: return " names no X (the northing)";
    case Cause::kNoYNamed: return " names no Y (the easting)";
    case Cause::kNoIdNamed: return " names no id";
    case Cause::kNotAWord: return "not a word of " + a("data") + " data characters";
    case Cause::kNotADigit: return "not a digit '" + a("digit") + "' in the data at " + a("at");
    case Cause::kAngleUnits: return "units digit '" + a("units") + "' is not one of the angles' 2, 3, 4, 5";
    case Cause::kLengthUnits: return "units digit '" + a("units") + "' is not one of the lengths' 0, 1, 6, 7, 8, .";
    case Cause::kSlopeWithoutAngle: return "a slope distance without its zenith angle (word 22)";
    case Cause::kRecordRefused: return "its record refused";
    case Cause::kReferenceRefused: return "a reference refused";
    case Cause::kNoReference: return "no reference";
    case Cause::kOrientedByInstrument:
      return "no reference, but the instrument oriented it (word 25): --oriented takes its directions as azimuths";
    case Cause::kResidualOverLimit:
      return "residual " + a("residual") + " cc of reference " + a("reference") + " over the limit " + a("limit") +
             " cc";
    case Cause::kDistanceOverLimit:
      return "distance residual " + a("residual") + " mm of reference " + a("reference") + " over the limit " +
             a("limit") + " mm";
    case Cause::kFreeTooFew: return std::string(kFree) + "too few references to fix it: 3, or 2 with distances";
    case Cause::kFreeCollinear: return std::string(kFree) + "its references on one line";
    case Cause::kFreeDangerCircle: return std::string(kFree) + "on or near the circle through its references";
    case Cause::kFreeIllConditioned: return std::string(kFree) + "its references too weak a figure to fix it";
    case Cause::kFreeNoConvergence: return std::string(kFree) + "its adjustment did not converge";
    case Cause::kFreeOverflow: return std::string(kFree) + "beyond the range of a double";
    case Cause::kFreeReferenceOnStation: return std::string(kFree) + "a reference on the station";
    case Cause::kFreeInvalidPrecision: return std::string(kFree) + "a distance's standard deviation not above 0";
  }
  // Every enumerator returns above, so this is reached only by a value outside the enumeration,
  // and gives an empty text.
  return {};
}

}  // namespace

// The value is used as an index without a range check, so it must be one of the enumerators. The
// view refers to a string literal and stays valid for the whole run.
std::string_view CauseName(Cause cause) {
  return kCauses[static_cast<std::size_t>(cause)].name;
}

// Keeps the inner reason's cause and parts but not a fault of its own, so nesting stops at one
// level. For example, kNotANumber with field "X" and an inner kUnexpectedByte with at "2" give the
// parts field, at and the fault kUnexpectedByte.
Reason::Reason(Cause why, std::initializer_list<CauseArg> parts, const Reason& inner)
    : cause(why), args(parts), fault(inner.cause) {
  // Appended after the outer parts, and Arg takes the first match: where both use the same name,
  // the outer value also appears in the fault's text. Give the two different names unless they
  // share the value.
  args.insert(args.end(), inner.args.begin(), inner.args.end());
}

// A linear search that returns the first match. The view points into this Reason's args, so it
// must not outlive them or a change to them. A part stored with an empty value can't be told from
// a missing one, and Text treats both as left out.
std::string_view Reason::Arg(std::string_view name) const {
  for (const CauseArg& arg : args) {
    if (arg.name == name) return arg.value;
  }
  return {};
}

std::string ReasonText(const Reason& reason) {
  return Text(reason.cause, reason);
}

Reason IoReason(Cause cause, IoResult result) {
  // Room for the message's text during this call only, which is why the text is copied into a
  // std::string below before the function returns.
  char buffer[32];
  // The braces use the constructor without an inner reason, so the result has no fault. One number
  // is stored, under the name that says which kind it is.
  return {cause,
          {{result.InTable() ? "code" : "error", std::to_string(result.Code())},
           {"message", std::string(result.Message(buffer))}}};
}

std::string RunMessageText(const RunMessage& message) {
  const std::string text = ReasonText(message.reason);
  // Must come first, as the lines below dereference the place. Without a place the line number is
  // ignored, even when it is set.
  if (!message.place) return Message(text);
  if (message.line == 0) return Message(*message.place, text);
  return Message(*message.place, message.line, text);
}

}  // namespace polar::station
