#include "station/messages.hpp"

namespace polar::station {

std::string Message(std::string_view text) {
  std::string message(kProgramName);
  message += ": ";
  message += text;
  return message;
}

std::string Message(std::string_view place, std::string_view text) {
  std::string message = Message(place);
  message += ": ";
  message += text;
  return message;
}

std::string Message(std::string_view file, std::size_t line, std::string_view text) {
  std::string message = Message(file);
  message += ':';
  message += std::to_string(line);
  message += ": ";
  message += text;
  return message;
}

}  // namespace polar::station
