#include "dialog/number_parser.hpp"
// placeholder
namespace polar {
void NumberScanner::Feed(unsigned char) {}
NumberResult NumberScanner::Finish() const {
  return {};
}
NumberResult ParseNumber(std::string_view token) {
  NumberScanner scanner;
  for (const char c : token) scanner.Feed(static_cast<unsigned char>(c));
  return scanner.Finish();
}
}  // namespace polar
