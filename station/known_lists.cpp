#include "station/known_lists.hpp"

#include "numtext/blanks.hpp"
#include "numtext/text_to_double.hpp"
#include "rtl/errors.hpp"
#include "rtl/fpenv.hpp"
#include "station/gsi_words.hpp"

namespace polar::station {

void KnownListReader::Feed(std::string_view bytes) {
  lines_.Feed(bytes, [this](std::string_view line, std::size_t number, bool whole) { TakeLine(line, number, whole); });
}

void KnownListReader::Finish() {
  lines_.Finish([this](std::string_view line, std::size_t number, bool whole) { TakeLine(line, number, whole); });
}

bool KnownListReader::SplitCsv(std::string_view line, std::string_view (&fields)[3], std::size_t& count,
                               std::string& quoted, std::string& reason) {
  // An id in quotes, as the CSV output writes one that holds a quote or a comma; the doubled quotes
  // inside it single.
  const std::string_view rest = line.substr(CountBlanks(line));
  const bool in_quotes = rest.starts_with('"');
  if (in_quotes) {
    std::size_t i = 1;
    for (; i < rest.size() && (rest[i] != '"' || (i + 1 < rest.size() && rest[i + 1] == '"')); ++i) {
      quoted += rest[i];
      if (rest[i] == '"') ++i;
    }
    if (i == rest.size()) {
      reason = "id: no closing quote";
      return false;
    }
    line = rest.substr(i + 1);
  }
  // Blanks around a field are not part of it.
  for (bool more = true; more && count < 3; ++count) {
    const std::size_t comma = line.find(',');
    std::string_view field = line.substr(0, comma);
    field.remove_prefix(CountBlanks(field));
    while (!field.empty() && IsBlank(static_cast<unsigned char>(field.back()))) field.remove_suffix(1);
    fields[count] = field;
    more = comma != std::string_view::npos;
    line = more ? line.substr(comma + 1) : std::string_view();
  }
  if (!line.empty()) {
    reason = "extra field '" + std::string(line) + "'";
    return false;
  }
  if (in_quotes) {
    if (!fields[0].empty()) {
      reason = "id: '" + std::string(fields[0]) + "' after its closing quote";
      return false;
    }
    fields[0] = quoted;
  }
  return true;
}

bool KnownListReader::SplitBlanks(std::string_view line, std::string_view (&fields)[3], std::size_t& count,
                                  std::string& reason) {
  line = line.substr(0, line.find('#'));
  for (; count < 4; ++count) {
    line.remove_prefix(CountBlanks(line));
    if (line.empty()) break;
    if (count == 3) {
      reason = "extra field '" + std::string(line.substr(0, CountTokenBytes(line))) + "'";
      return false;
    }
    fields[count] = line.substr(0, CountTokenBytes(line));
    line.remove_prefix(fields[count].size());
  }
  return true;
}

void KnownListReader::TakeLine(std::string_view line, std::size_t number, bool whole) {
  const auto refuse = [&](std::string_view reason) {
    RefusedLine refused;
    refused.line = number;
    refused.reason = reason;
    handler_.OnRefused(refused);
  };
  if (!whole) return refuse("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
  if (CountBlanks(line) == line.size()) return;  // a blank line
  if (csv_ && !header_read_) {
    header_read_ = true;  // the header: the first line that is not blank
    return;
  }
  std::string_view fields[3];
  std::size_t count = 0;
  std::string quoted;
  std::string reason;
  if (!(csv_ ? SplitCsv(line, fields, count, quoted, reason) : SplitBlanks(line, fields, count, reason))) {
    return refuse(reason);
  }
  if (count == 0) return;  // blanks or a comment only
  constexpr std::string_view kNames[] = {"id", "X", "Y"};
  if (count < 3) return refuse("missing field " + std::string(kNames[count]));
  double values[2] = {};
  for (std::size_t i = 0; i < 2; ++i) {
    const NumberResult result = ParseNumber(fields[i + 1]);
    if (!result.valid) return refuse(std::string(kNames[i + 1]) + ": not a number (" + NumberReason(result) + ")");
    try {
      values[i] = Store(result.value);
    } catch (const EMathError&) {
      return refuse(std::string(kNames[i + 1]) + ": beyond the range of a double");
    }
  }
  known_[std::string(GsiId(fields[0]))] = {values[0], values[1]};
}

}  // namespace polar::station
