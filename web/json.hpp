// The page's results as JSON: strings with their quotes, backslashes and control bytes escaped,
// numbers as the programs' writer writes them, objects and arrays of values already JSON.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "numtext/double_to_text.hpp"

namespace polar::page {

// `text` as a JSON string: a quote, a backslash and the bytes below 0x20 escaped, every other byte
// as it is (an input's ids are its bytes, UTF-8 for the page).
inline std::string Quoted(std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      json += "\\u00";
      json += kHex[byte >> 4U];
      json += kHex[byte & 0xFU];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// A number as the programs write it, with `decimals` digits after the point: a JSON string, so
// that its digits stay theirs.
inline std::string Fixed(double value, int decimals) {
  return Quoted(FixedText(value, decimals));
}

// A count or an index: a JSON number.
inline std::string Count(std::size_t value) {
  return std::to_string(value);
}

inline constexpr std::string_view kNull = "null";

// An object's fields, each value already JSON, in their order.
using Field = std::pair<std::string_view, std::string>;

inline std::string Object(std::span<const Field> fields) {
  std::string json = "{";
  for (const auto& [key, value] : fields) {
    if (json.size() > 1) json += ',';
    json += Quoted(key);
    json += ':';
    json += value;
  }
  return json + "}";
}

inline std::string Object(std::initializer_list<Field> fields) {
  return Object(std::span(fields.begin(), fields.size()));
}

inline std::string Array(std::span<const std::string> items) {
  std::string json = "[";
  for (const std::string& item : items) {
    if (json.size() > 1) json += ',';
    json += item;
  }
  return json + "]";
}

}  // namespace polar::page
