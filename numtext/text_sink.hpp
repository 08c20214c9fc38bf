// Where text is written: the console's standard output, or a string in a test.
#pragma once

#include <cstddef>
#include <string_view>

namespace polar {

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void WriteRepeated(char c, std::size_t count) = 0;
};

}  // namespace polar
