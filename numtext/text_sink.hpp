// Where text is written: the console's standard output, a station's streams, or a string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace polar {

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void WriteRepeated(char c, std::size_t count) = 0;
};

// Collects the text in a string: for text composed before it is written, and for tests.
class StringSink final : public TextSink {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  void WriteRepeated(char c, std::size_t count) override { text_.append(count, c); }
  [[nodiscard]] const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace polar
