#include "dialog/failure_report.hpp"

#include <cstring>

namespace polar {

namespace {

class ReportBuilder {
 public:
  explicit ReportBuilder(char (&buffer)[kFailureReportCapacity]) : buffer_(buffer) {}

  // Appends as much of `text` as leaves room for `reserve` more bytes.
  void Append(std::string_view text, std::size_t reserve = 0) {
    const std::size_t room = kFailureReportCapacity - reserve - length_;
    const std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(buffer_ + length_, text.data(), count);
    length_ += count;
  }

  void AppendHex8(std::uint32_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    char text[8];
    for (int i = 7; i >= 0; --i) {
      text[i] = kDigits[value & 0xFU];
      value >>= 4U;
    }
    Append({text, sizeof text});
  }

  [[nodiscard]] std::size_t Length() const { return length_; }

 private:
  char (&buffer_)[kFailureReportCapacity];
  std::size_t length_ = 0;
};

// Room kept for everything after the module name: " at ", eight digits, the message and the ends.
constexpr std::size_t kTailReserve = 128;

}  // namespace

std::size_t FormatFailureReport(const Exception& error, std::string_view module_name,
                                char (&buffer)[kFailureReportCapacity]) {
  ReportBuilder report(buffer);
  report.Append("Exception ");
  report.Append(error.ClassName());
  report.Append(" in module ");
  report.Append(module_name, kTailReserve);
  report.Append(" at ");
  report.AppendHex8(error.Place());
  report.Append(".\r\n");
  const std::string_view message = error.Message();
  report.Append(message);
  if (!message.empty() && message.back() != '.') report.Append(".");
  report.Append("\r\n\r\n");
  return report.Length();
}

void WriteFailureReport(Console& console, const Exception& error, std::string_view module_name) {
  console.Flush();
  // A failure of that last write has no report of its own: the report below is the run's one.
  console.DropPending();
  char buffer[kFailureReportCapacity];
  const std::size_t length = FormatFailureReport(error, module_name, buffer);
  console.WriteError({buffer, length});
}

}  // namespace polar
