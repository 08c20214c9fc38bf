#include "station/known_lists.hpp"

#include <algorithm>

#include "numtext/blanks.hpp"
#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "station/gsi_words.hpp"

namespace polar::station {

namespace {

constexpr std::size_t Index(ListAxis axis) {
  return static_cast<std::size_t>(axis);
}

constexpr ListAxis kAxes[] = {ListAxis::kId, ListAxis::kX, ListAxis::kY, ListAxis::kHeight, ListAxis::kCode};
static_assert(std::size(kAxes) == kListAxes);

// What a header's name gives, before --known-axes says which of X and Y is the northing.
enum class Named : std::uint8_t { kId, kNorthing, kEasting, kX, kY, kHeight, kCode };

// The names of the columns taken, as surveyors' field software, CAD and GIS programs write them:
// in lower case, and without the blanks, underscores, hyphens and points that some write between
// words ("Point ID", "point_id", "No." are found here as "pointid" and "no").
struct ColumnNaming {
  std::string_view name;
  Named named;
};
constexpr ColumnNaming kColumnNames[] = {
    {"id", Named::kId},
    {"name", Named::kId},
    {"point", Named::kId},
    {"pointid", Named::kId},
    {"pointname", Named::kId},
    {"pointno", Named::kId},
    {"pointnumber", Named::kId},
    {"pt", Named::kId},
    {"ptid", Named::kId},
    {"ptno", Named::kId},
    {"pnt", Named::kId},
    {"p", Named::kId},
    {"nr", Named::kId},
    {"no", Named::kId},
    {"num", Named::kId},
    {"number", Named::kId},
    {"punkt", Named::kId},
    {"punktnr", Named::kId},
    {"pktnr", Named::kId},
    {"nummer", Named::kId},
    {"label", Named::kId},
    {"n", Named::kNorthing},
    {"north", Named::kNorthing},
    {"northing", Named::kNorthing},
    {"nord", Named::kNorthing},
    {"hochwert", Named::kNorthing},
    {"e", Named::kEasting},
    {"east", Named::kEasting},
    {"easting", Named::kEasting},
    {"ost", Named::kEasting},
    {"rechtswert", Named::kEasting},
    {"x", Named::kX},
    {"y", Named::kY},
    {"h", Named::kHeight},
    {"z", Named::kHeight},
    {"height", Named::kHeight},
    {"elevation", Named::kHeight},
    {"elev", Named::kHeight},
    {"elv", Named::kHeight},
    {"alt", Named::kHeight},
    {"altitude", Named::kHeight},
    {"hoehe", Named::kHeight},
    {"rl", Named::kHeight},
    {"code", Named::kCode},
    {"featurecode", Named::kCode},
    {"feature", Named::kCode},
    {"desc", Named::kCode},
    {"descr", Named::kCode},
    {"description", Named::kCode},
    {"d", Named::kCode},
    {"kod", Named::kCode},
};

// The axis a header's name gives, if any.
std::optional<ListAxis> AxisNamed(std::string_view name, KnownAxes axes) {
  std::string folded;
  for (const char c : name) {
    if (IsBlank(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.') continue;
    folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const auto* naming = std::find_if(std::begin(kColumnNames), std::end(kColumnNames),
                                    [&](const ColumnNaming& n) { return n.name == folded; });
  if (naming == std::end(kColumnNames)) return std::nullopt;
  const bool east_first = axes == KnownAxes::kEastNorth;
  switch (naming->named) {
    case Named::kId: return ListAxis::kId;
    case Named::kNorthing: return ListAxis::kX;
    case Named::kEasting: return ListAxis::kY;
    case Named::kX: return east_first ? ListAxis::kY : ListAxis::kX;
    case Named::kY: return east_first ? ListAxis::kX : ListAxis::kY;
    case Named::kHeight: return ListAxis::kHeight;
    case Named::kCode: return ListAxis::kCode;
  }
  return std::nullopt;
}

// The most of a header or of a column's name that a message quotes, in bytes.
constexpr std::size_t kMaxQuotedBytes = 64;

std::string_view Trimmed(std::string_view text) {
  text.remove_prefix(CountBlanks(text));
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view AxisName(ListAxis axis) {
  constexpr std::string_view kNames[] = {"id", "X", "Y", "H", "code"};
  return kNames[Index(axis)];
}

std::optional<Reason> AddKnownPoint(KnownPoints& known, std::string_view id, const KnownPoint& point) {
  const auto [at, added] = known.try_emplace(std::string(id), point);
  if (added) return std::nullopt;
  KnownPoint& earlier = at->second;
  std::optional<Reason> reason;
  if (point.X != earlier.X || point.Y != earlier.Y ||
      (point.height && earlier.height && *point.height != *earlier.height)) {
    reason = Reason(
        Cause::kGivenAgain,
        {{"id", std::string(id)}, {"file", std::string(earlier.file)}, {"at_line", std::to_string(earlier.line)}});
  }
  KnownPoint later = point;
  if (!later.height) later.height = earlier.height;
  if (later.code.empty()) later.code = std::move(earlier.code);
  earlier = std::move(later);
  return reason;
}

KnownListReader::KnownListReader(RecordHandler& handler, KnownPoints& known, std::string_view file, KnownAxes axes)
    : handler_(handler), known_(known), file_(file), axes_(axes) {
  // By position until a header names the columns: id, X, Y, height, code; or id, Y, X, ... where
  // X is the easting.
  for (const ListAxis axis : kAxes) columns_[Index(axis)] = Index(axis);
  if (axes == KnownAxes::kEastNorth) std::swap(columns_[Index(ListAxis::kX)], columns_[Index(ListAxis::kY)]);
}

void KnownListReader::Feed(std::string_view bytes) {
  lines_.Feed(bytes, [this](std::string_view line, std::size_t number, bool whole) { TakeLine(line, number, whole); });
}

void KnownListReader::Finish() {
  lines_.Finish([this](std::string_view line, std::size_t number, bool whole) { TakeLine(line, number, whole); });
  if (refused_) return;
  std::vector<ListColumn> columns;
  std::vector<std::string> ignored;
  if (layout_ == ListLayout::kByHeader) {
    for (const ListAxis axis : kAxes) {
      if (columns_[Index(axis)] != kNoColumn) columns.push_back({axis, names_[columns_[Index(axis)]]});
    }
    for (std::size_t column = 0; column < names_.size(); ++column) {
      if (std::find(std::begin(columns_), std::end(columns_), column) == std::end(columns_)) {
        ignored.push_back(names_[column]);
      }
    }
  } else {
    for (std::size_t column = 0; column < widest_; ++column) {
      for (const ListAxis axis : kAxes) {
        if (columns_[Index(axis)] == column) columns.push_back({axis, {}});
      }
    }
  }
  handler_.OnKnownListRead({file_, points_, layout_, columns, ignored});
}

void KnownListReader::Refuse(std::size_t line, const Reason& reason) {
  handler_.OnRefusedLine(line, reason);
}

void KnownListReader::TakeLine(std::string_view line, std::size_t number, bool whole) {
  if (refused_) return;
  if (!whole) return Refuse(number, {Cause::kLineTooLong, {{"bytes", std::to_string(kMaxLineBytes)}}});
  const std::string_view text = Trimmed(line);
  if (text.empty()) return;  // a blank line
  if (first_read_) return TakePoint(line, number);
  // Comments before it aside, in any list.
  if (text.starts_with('#')) return;
  first_read_ = true;
  TakeFirstLine(line, number);
}

void KnownListReader::TakeFirstLine(std::string_view line, std::size_t number) {
  const auto holds = [&](char c) { return line.find(c) != std::string_view::npos; };
  // A point of blanks with a comment after it, as lists were written before they had delimiters:
  // what its comment holds tells nothing.
  delimiter_ = Delimiter::kBlanks;
  Reason reason;
  if (!holds('#') || !Split(line, kNoColumn, reason) || !SplitIsPoint()) {
    delimiter_ = holds('\t')  ? Delimiter::kTab
                 : holds(';') ? Delimiter::kSemicolon
                 : holds(',') ? Delimiter::kComma
                              : Delimiter::kBlanks;
  }
  // A line that cannot be split is no header: it is refused as a point's would be.
  if (!Split(line, kNoColumn, reason)) return Refuse(number, reason);
  if (SplitIsPoint()) return TakePoint(line, number);
  const std::optional<Reason> header = TakeHeader();
  if (!header) return;
  // A list of blanks had no header before there were names: a first line that names no
  // coordinates is a point's, refused as such.
  if (delimiter_ == Delimiter::kBlanks) return TakePoint(line, number);
  refused_ = true;
  Refuse(number, {Cause::kHeaderRefused, {{"header", std::string(Trimmed(line).substr(0, kMaxQuotedBytes))}}, *header});
}

std::optional<Reason> KnownListReader::TakeHeader() {
  std::size_t columns[kListAxes];
  std::fill(std::begin(columns), std::end(columns), kNoColumn);
  for (std::size_t column = 0; column < fields_.size(); ++column) {
    const std::optional<ListAxis> axis = AxisNamed(fields_[column], axes_);
    // The first column of an axis holds; another of its names is ignored.
    if (axis && columns[Index(*axis)] == kNoColumn) columns[Index(*axis)] = column;
  }
  const bool x = columns[Index(ListAxis::kX)] != kNoColumn;
  const bool y = columns[Index(ListAxis::kY)] != kNoColumn;
  if (!x && !y) return Reason(Cause::kNoCoordinatesNamed, {});
  if (!x) return Reason(Cause::kNoXNamed, {});
  if (!y) return Reason(Cause::kNoYNamed, {});
  // Without a column of an id's name, the first is the id, unless it is a coordinate's or another's.
  if (columns[Index(ListAxis::kId)] == kNoColumn) {
    if (std::find(std::begin(columns), std::end(columns), 0) != std::end(columns)) return Reason(Cause::kNoIdNamed, {});
    columns[Index(ListAxis::kId)] = 0;
  }
  std::copy(std::begin(columns), std::end(columns), std::begin(columns_));
  names_ = fields_;
  layout_ = ListLayout::kByHeader;
  return std::nullopt;
}

void KnownListReader::TakePoint(std::string_view line, std::size_t number) {
  Reason reason;
  if (!Split(line, layout_ == ListLayout::kByHeader ? names_.size() : kListAxes, reason)) {
    return Refuse(number, reason);
  }
  if (fields_.empty()) return;  // a comment only
  // The id and the coordinates must be there; a height or a code after the line's end is none.
  std::size_t missing = kNoColumn;
  for (const ListAxis axis : {ListAxis::kId, ListAxis::kX, ListAxis::kY}) {
    if (columns_[Index(axis)] >= fields_.size()) missing = std::min(missing, columns_[Index(axis)]);
  }
  if (missing != kNoColumn) return Refuse(number, {Cause::kMissingField, {ColumnArg(missing)}});
  KnownPoint point;
  point.file = file_;
  point.line = number;
  // The numbers in the order of their columns, so that the first at fault is named.
  for (std::size_t column = 0; column < fields_.size(); ++column) {
    double* value = nullptr;
    double height = 0;
    if (column == columns_[Index(ListAxis::kX)]) {
      value = &point.X;
    } else if (column == columns_[Index(ListAxis::kY)]) {
      value = &point.Y;
    } else if (column == columns_[Index(ListAxis::kHeight)] && !fields_[column].empty()) {
      value = &height;
    }
    if (value != nullptr && !ReadNumber(column, *value, reason)) return Refuse(number, reason);
    if (value == &height) point.height = height;
  }
  const std::size_t code = columns_[Index(ListAxis::kCode)];
  if (code < fields_.size()) point.code = fields_[code];
  const std::optional<Reason> again = AddKnownPoint(known_, GsiId(fields_[columns_[Index(ListAxis::kId)]]), point);
  if (again) handler_.OnRefusedLine(number, *again);
  ++points_;
  widest_ = std::max(widest_, fields_.size());
}

bool KnownListReader::Split(std::string_view line, std::size_t width, Reason& reason) {
  fields_.clear();
  return delimiter_ == Delimiter::kBlanks ? SplitBlanks(line, width, reason) : SplitDelimited(line, width, reason);
}

bool KnownListReader::SplitBlanks(std::string_view line, std::size_t width, Reason& reason) {
  line = line.substr(0, line.find('#'));
  for (;;) {
    line.remove_prefix(CountBlanks(line));
    if (line.empty()) return true;
    const std::string_view field = line.substr(0, CountTokenBytes(line));
    if (fields_.size() == width) {
      reason = {Cause::kExtraField, {{"text", std::string(field)}}};
      return false;
    }
    fields_.emplace_back(field);
    line.remove_prefix(field.size());
  }
}

// As RFC 4180 has it, and as the CSV output writes them: a field in quotes may hold the delimiter,
// and its doubled quotes are single. Blanks around a field are not part of it.
bool KnownListReader::SplitDelimited(std::string_view line, std::size_t width, Reason& reason) {
  constexpr char kDelimiters[] = {' ', ',', ';', '\t'};
  const char delimiter = kDelimiters[static_cast<std::size_t>(delimiter_)];
  for (bool more = true; more;) {
    if (fields_.size() == width) {
      if (line.empty()) return true;
      reason = {Cause::kExtraField, {{"text", std::string(line)}}};
      return false;
    }
    const std::size_t column = fields_.size();
    std::string& field = fields_.emplace_back();
    // In a tab list a tab is no blank: it ends the field, empty or not.
    std::size_t start = 0;
    while (start < line.size() && IsBlank(static_cast<unsigned char>(line[start])) && line[start] != delimiter) ++start;
    std::string_view rest = line.substr(start);
    if (rest.starts_with('"')) {
      std::size_t i = 1;
      for (; i < rest.size() && (rest[i] != '"' || (i + 1 < rest.size() && rest[i + 1] == '"')); ++i) {
        field += rest[i];
        if (rest[i] == '"') ++i;
      }
      if (i == rest.size()) {
        reason = {Cause::kBadField, {ColumnArg(column)}, {Cause::kNoClosingQuote, {}}};
        return false;
      }
      rest.remove_prefix(i + 1);
      const std::string_view after = Trimmed(rest.substr(0, rest.find(delimiter)));
      if (!after.empty()) {
        reason = {Cause::kBadField, {ColumnArg(column)}, {Cause::kAfterClosingQuote, {{"text", std::string(after)}}}};
        return false;
      }
    } else {
      field = Trimmed(rest.substr(0, rest.find(delimiter)));
    }
    const std::size_t end = rest.find(delimiter);
    more = end != std::string_view::npos;
    line = more ? rest.substr(end + 1) : std::string_view();
  }
  return true;
}

CauseArg KnownListReader::ColumnArg(std::size_t column) const {
  if (layout_ == ListLayout::kByHeader) {
    if (column < names_.size() && !names_[column].empty()) return {"field", names_[column].substr(0, kMaxQuotedBytes)};
  } else {
    for (const ListAxis axis : kAxes) {
      if (columns_[Index(axis)] == column) return {"field", std::string(AxisName(axis))};
    }
  }
  return {"column", std::to_string(column + 1)};
}

bool KnownListReader::SplitIsPoint() const {
  return fields_.size() >= 3 && ParseNumber(NumberText(1)).valid && ParseNumber(NumberText(2)).valid;
}

std::string KnownListReader::NumberText(std::size_t column) const {
  std::string text = fields_[column];
  if (delimiter_ == Delimiter::kSemicolon || delimiter_ == Delimiter::kTab) {
    std::replace(text.begin(), text.end(), ',', '.');
  }
  return text;
}

bool KnownListReader::ReadNumber(std::size_t column, double& value, Reason& reason) const {
  const NumberResult result = ParseNumber(NumberText(column));
  if (!result.valid) {
    reason = {Cause::kNotANumber, {ColumnArg(column)}, NumberReason(result)};
    return false;
  }
  try {
    value = Store(result.value);
  } catch (const EMathError&) {
    reason = {Cause::kBadField, {ColumnArg(column)}, {Cause::kOverflow, {}}};
    return false;
  }
  return true;
}

}  // namespace polar::station
