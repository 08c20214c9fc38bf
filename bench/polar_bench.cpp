// Speed of the number writer and a whole dialog in memory; the reader has bench/reader_bench.cpp.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dialog/fixed_format.hpp"
#include "dialog/program.hpp"
#include "rtl/fpenv.hpp"
#include "tests/support/dialog_text.hpp"
#include "tests/support/memory_devices.hpp"

namespace {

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
