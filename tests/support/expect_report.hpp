// The failure report as a whole, for the tests that see a run end on an error: in memory or from
// the built program's standard error.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace polar::testing {

// Expects `err` to be the whole report of an error of `class_name` with `message`, raised in the
// program `module`. The place cannot be known in advance: it is taken from the report once shown to
// be eight upper-case hexadecimal digits, and returned for the caller to judge; nothing is returned
// when the first line has no such place.
inline std::optional<std::uint32_t> ExpectReport(std::string_view err, std::string_view class_name,
                                                 std::string_view message, std::string_view module = "polar") {
  // The first line ends " at " and the place, with a point.
  const std::size_t line_end = err.find("\r\n");
  constexpr std::size_t kTail = 4 + 8 + 1;  // " at ", the digits and the point
  if (line_end == std::string_view::npos || line_end < kTail || err.substr(line_end - kTail, 4) != " at " ||
      err[line_end - 1] != '.') {
    ADD_FAILURE() << "no place in the first line of the report:\n" << err;
    return std::nullopt;
  }
  const std::string_view digits = err.substr(line_end - 9, 8);
  std::uint32_t place = 0;
  for (const char c : digits) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !(c >= 'A' && c <= 'F')) {
      ADD_FAILURE() << "the place is not eight upper-case hexadecimal digits:\n" << err;
      return std::nullopt;
    }
    place = place << 4U | static_cast<std::uint32_t>(digit ? c - '0' : c - 'A' + 10);
  }
  EXPECT_EQ(err, "Exception " + std::string(class_name) + " in module " + std::string(module) + " at " +
                     std::string(digits) + ".\r\n" + std::string(message) + ".\r\n\r\n");
  return place;
}

}  // namespace polar::testing
