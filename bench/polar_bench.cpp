// Speed of the number reader, the number writer and a whole dialog in memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dialog/fixed_format.hpp"
#include "dialog/number_parser.hpp"
#include "dialog/program.hpp"
#include "rtl/fpenv.hpp"
#include "tests/support/dialog_text.hpp"
#include "tests/support/memory_devices.hpp"

namespace {

// Tokens of the kind a surveyor types: coordinates, directions, distances.
const std::vector<std::string> kTokens = {"5800123.4565", "4180493.2585", "1000",    "0",
                                          "187.6543",     "12.3456",      "256.789", "-3e2",
                                          "399.99999",    "0.0005",       "1e-3",    "105.7105"};

void ParseNumberTokens(benchmark::State& state) {
  polar::SetFloatEnvironment();
  for (auto _ : state) {
    for (const std::string& token : kTokens) benchmark::DoNotOptimize(polar::ParseNumber(token));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTokens.size()));
}
BENCHMARK(ParseNumberTokens);

// Counts what it is given and keeps nothing.
class NullSink final : public polar::TextSink {
 public:
  void Write(std::string_view text) override { count_ += text.size(); }
  void WriteRepeated(char /*c*/, std::size_t count) override { count_ += count; }
  std::size_t count_ = 0;
};

void WriteFixedCoordinates(benchmark::State& state) {
  polar::SetFloatEnvironment();
  const double values[] = {5800123.4565, 4180493.2585, 1000.0, 0.0, -12.3456, 0.4995, 1e20, 365257460429472.5625};
  NullSink sink;
  for (auto _ : state) {
    for (const double value : values) polar::WriteFixed(sink, value, 7, 3);
    benchmark::DoNotOptimize(sink.count_);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(values)));
}
BENCHMARK(WriteFixedCoordinates);

void WholeDialogInMemory(benchmark::State& state) {
  for (auto _ : state) {
    polar::testing::MemorySource in(polar::e2e::kExampleInput);
    polar::testing::MemorySink out;
    polar::testing::MemorySink err;
    polar::Console console(in, out, err);
    benchmark::DoNotOptimize(polar::RunProgram(console, "polar"));
  }
}
BENCHMARK(WholeDialogInMemory);

}  // namespace
