// Speed of the number writer beside std::to_chars in fixed notation with three decimals, which
// writes the same text for survey coordinates: each pair runs over the same values in one run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "numtext/double_to_text.hpp"
#include "rtl/fpenv.hpp"

namespace {

// Counts what it is given and keeps nothing.
class NullSink final : public polar::TextSink {
 public:
  void Write(std::string_view text) override { count_ += text.size(); }
  void WriteRepeated(char /*c*/, std::size_t count) override { count_ += count; }
  std::size_t count_ = 0;
};

// Survey coordinates: 4096 values from 0 to 10^7 m with 0 to 4 decimals, each the double nearest
// to n / 10^d (n and 10^d are exact doubles, so the one division rounds correctly).
std::vector<double> SurveyCoordinates() {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> decimals(0, 4);
  std::vector<double> values;
  for (int i = 0; i < 4096; ++i) {
    const int d = decimals(random);
    double scale = 1;
    for (int j = 0; j < d; ++j) scale *= 10;
    std::uniform_int_distribution<std::int64_t> n(0, static_cast<std::int64_t>(1e7 * scale));
    values.push_back(static_cast<double>(n(random)) / scale);
  }
  return values;
}

// Coordinates, zero, a value just below a half, and two of the large magnitudes where the digit
// string ends at or above the third decimal.
const std::vector<double> kMixed = {5800123.4565, 4180493.2585, 1000.0, 0.0,
                                    -12.3456,     0.4995,       1e20,   365257460429472.5625};

void RunWriteFixed(benchmark::State& state, const std::vector<double>& values) {
  polar::SetFloatEnvironment();
  NullSink sink;
  for (auto _ : state) {
    for (const double value : values) polar::WriteFixed(sink, value, 7, 3);
    benchmark::DoNotOptimize(sink.count_);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void RunToChars(benchmark::State& state, const std::vector<double>& values) {
  polar::SetFloatEnvironment();
  char text[400];
  std::size_t count = 0;
  for (auto _ : state) {
    for (const double value : values) {
      const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
      benchmark::DoNotOptimize(text);
      count += static_cast<std::size_t>(result.ptr - text);
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

const std::vector<double> kSurvey = SurveyCoordinates();

void WriteFixedSurvey(benchmark::State& state) {
  RunWriteFixed(state, kSurvey);
}
void ToCharsSurvey(benchmark::State& state) {
  RunToChars(state, kSurvey);
}
void WriteFixedMixed(benchmark::State& state) {
  RunWriteFixed(state, kMixed);
}
void ToCharsMixed(benchmark::State& state) {
  RunToChars(state, kMixed);
}
BENCHMARK(WriteFixedSurvey);
BENCHMARK(ToCharsSurvey);
BENCHMARK(WriteFixedMixed);
BENCHMARK(ToCharsMixed);

}  // namespace
