// Speed of a whole dialog in memory; the reader and the writer have reader_bench.cpp and
// writer_bench.cpp.
#include <benchmark/benchmark.h>

#include "dialog/program.hpp"
#include "tests/support/dialog_text.hpp"
#include "tests/support/memory_devices.hpp"

namespace {

void WholeDialogInMemory(benchmark::State& state) {
  for (auto _ : state) {
    polar::testing::MemoryConsole d(polar::testing::kExampleInput);
    benchmark::DoNotOptimize(polar::RunProgram(d.console, "polar"));
  }
}
BENCHMARK(WholeDialogInMemory);

}  // namespace
