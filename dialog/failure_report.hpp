// The failure report: the one way a run that stopped on an error tells why.
#pragma once

#include <cstddef>
#include <string_view>

#include "dialog/console.hpp"
#include "rtl/errors.hpp"

namespace polar {

// The longest report FormatFailureReport writes; a longer module name is cut to fit.
inline constexpr std::size_t kFailureReportCapacity = 1024;

// The report's three CR LF lines for `error`, raised in the program `module_name`, written into
// `buffer`; returns their length.
std::size_t FormatFailureReport(const Exception& error, std::string_view module_name,
                                char (&buffer)[kFailureReportCapacity]);

// Writes out what is still held for standard output, then the report to standard error.
void WriteFailureReport(Console& console, const Exception& error, std::string_view module_name);

}  // namespace polar
