// Speed of the number reader and a whole dialog in memory (the number writer: writer_bench.cpp).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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
