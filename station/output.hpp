// A buffered text stream over a byte device: standard output, the report file, or standard error.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "devices/devices.hpp"
#include "numtext/text_sink.hpp"
#include "rtl/errors.hpp"

namespace polar::station {

// Text is held and goes to the device in large blocks, or at each line end on a terminal. A
// failed write leaves its I/O result pending (the first failure is kept) and nothing here raises:
// the run checks Pending() after each record.
class OutputStream final : public TextSink {
 public:
  explicit OutputStream(ByteSink& device);
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  ~OutputStream() override = default;

  void Write(std::string_view text) override;
  void WriteRepeated(char c, std::size_t count) override;
  // Ends a line with `line_end` (LF, or CR LF for the CSV format); on a terminal the line goes out.
  void EndLine(std::string_view line_end = "\n");
  // Passes everything held to the device.
  void Flush();

  [[nodiscard]] IoResult Pending() const { return pending_; }

 private:
  static constexpr std::size_t kCapacity = std::size_t{64} << 10U;

  ByteSink& device_;
  bool terminal_;
  IoResult pending_;
  std::unique_ptr<char[]> buffer_;
  std::size_t held_ = 0;
};

}  // namespace polar::station
