// The text a station run gives its user: the points, or the design points set out, on standard
// output, the orientation report on standard error or its file, every message on standard error;
// each held in its buffer and written as the run goes, a station's report at its end, after its
// points. One observer of the run.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "devices/devices.hpp"
#include "numtext/buffered_output.hpp"
#include "numtext/text_sink.hpp"
#include "rtl/errors.hpp"
#include "station/events.hpp"
#include "station/point_output.hpp"
#include "station/station.hpp"

namespace polar::station {

// A write to standard output or to the report's file failed: the run ends.
struct WriteFailed {
  std::string_view stream;  // as the message names it
  IoResult result;
};

// Where a run writes. `report` null: the report goes to standard error with the messages.
struct Outputs {
  ByteSink& points;
  ByteSink& errors;
  ByteSink* report = nullptr;
  std::string_view report_name;  // as messages show it
  // Where the messages written are kept as data too, in their order (the page's run); or none.
  std::vector<RunMessage>* messages = nullptr;
};

class TextOutput final : public StationObserver {
 public:
  // The DXF format's opening goes out first; the CSV format's header with the first station's
  // points. With `stakeout`, standard output has the design points set out instead of the points,
  // in the text format or, for any other, in CSV, its header once the design points are read.
  TextOutput(const Options& options, const Outputs& outputs, bool stakeout = false);

  void OnStationStarted(const StationStarted& /*station*/) override {}
  void OnStationOriented(const StationOriented& station) override;
  void OnPointComputed(const PointComputed& point) override;
  void OnRepeatedSights(std::string_view station, std::span<const RepeatedSight> repeated) override;
  void OnStationRefused(const StationRefused& station) override;
  void OnHeightsRefused(const HeightsRefused& station) override;
  void OnStationEnded(std::string_view station) override;
  void OnDesignPointsRead(std::span<const DesignPoint> points) override;
  void OnDesignPointSetOut(const DesignPointSetOut& point) override;
  void OnLineRefused(const LineRefused& line) override;
  void OnNoStation(std::string_view input) override;
  void OnInputFailed(std::string_view name, IoResult result) override;
  void OnInputIsDirectory(std::string_view name) override;
  void OnKnownListRead(const KnownListRead& list) override;
  // Raises WriteFailed for a failed write to the points or the report; messages are not checked.
  void OnRecordTaken() override { Check(); }

  // The end of the run: what is held goes out, and the last check; then the messages.
  void Finish();
  // Whether every point was written whole: a height or a code left out is the run's failure, as a
  // refused record is.
  [[nodiscard]] bool Whole() const { return !point_output_ || point_output_->Whole(); }
  // Ends the run after a write failure: what can be, out; then its message.
  void Failed(const WriteFailed& failure);

 private:
  void Check();
  void WriteHeldReport();
  void WriteMessage(RunMessage message);

  // Each stream holds this much: the points and the report go out in large blocks.
  static constexpr std::size_t kCapacity = std::size_t{64} << 10U;

  std::unique_ptr<char[]> buffers_;  // the three streams' buffers, one after the other
  BufferedOutput points_;
  BufferedOutput errors_;
  std::optional<BufferedOutput> report_file_;
  BufferedOutput& report_;
  std::string_view report_name_;
  std::vector<RunMessage>* messages_;
  StringSink held_;                          // the report of the station being read, until its end
  std::optional<PointOutput> point_output_;  // none where the design points set out take their place
  bool stakeout_csv_ = false;                // the design points set out in CSV, not text
  bool design_heights_ = false;              // a design point has a height: the two columns of heights
};

}  // namespace polar::station
