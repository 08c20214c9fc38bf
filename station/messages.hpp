// Every message polar-station writes begins here: its name, then the place the message concerns
// (a file and a line of it, an input, a stream, an option), then what happened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace polar::station {

inline constexpr std::string_view kProgramName = "polar-station";

// What a file named is told when it is a directory, an input or a list as the report's file.
inline constexpr std::string_view kIsADirectory = "is a directory";

// "polar-station: TEXT", without a line end.
std::string Message(std::string_view text);
// "polar-station: PLACE: TEXT": an input or a stream and what befell it.
std::string Message(std::string_view place, std::string_view text);
// "polar-station: FILE:LINE: TEXT": a line of an input, its number counted from 1.
std::string Message(std::string_view file, std::size_t line, std::string_view text);

}  // namespace polar::station
