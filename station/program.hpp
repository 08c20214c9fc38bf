// polar-station as a program: its command line, its files and its standard streams, to its exit
// status.
#pragma once

#include <span>
#include <string_view>

#include "devices/devices.hpp"

namespace polar::station {

// The exit statuses.
inline constexpr int kAllAccepted = 0;
inline constexpr int kSomethingRefused = 1;  // a record, a station or an input; or a write failed
inline constexpr int kBadCommandLine = 2;

// The whole program from its arguments (after the program's name) to its exit status.
int RunProgram(std::span<const std::string_view> args, ByteSource& in, ByteSink& out, ByteSink& err);

}  // namespace polar::station
