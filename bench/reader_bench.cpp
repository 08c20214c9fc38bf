// Speed of the number reader against the C++ and C libraries' own on the same tokens: ParseNumber
// with the value taken as a double, std::from_chars<double> and strtod.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numtext/text_to_double.hpp"
#include "rtl/fpenv.hpp"
#include "station/records.hpp"

namespace {

// Tokens of the kind a surveyor types: coordinates, directions, distances.
std::vector<std::string> SurveyTokens() {
  return {"1000",   "5800123.4565", "-0.0125",  "399.9", "4180493.2585", "187.6543", "12.3456", "256.789", "-3e2",
          "0.0005", "1e-3",         "105.7105", "0",     "100",          "50",       "1100"};
}

// Random finite doubles written with 17 significant digits, enough to give each back.
std::vector<std::string> SeventeenDigitTokens() {
  std::mt19937_64 rng(17);
  std::vector<std::string> tokens;
  while (tokens.size() < 1000) {
    const std::uint64_t bits = rng() & 0x7FFFFFFFFFFFFFFF;
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    if (!(d <= 1.7976931348623157e308)) continue;  // no infinity or NaN
    char text[32];
    std::snprintf(text, sizeof text, "%.16e", d);
    tokens.emplace_back(text);
  }
  return tokens;
}

// 40 random significant digits, the point after the first, an exponent within the double range.
std::vector<std::string> FortyDigitTokens() {
  std::mt19937_64 rng(40);
  std::vector<std::string> tokens;
  for (int i = 0; i < 1000; ++i) {
    std::string token(1, static_cast<char>('1' + rng() % 9));
    token += '.';
    for (int k = 1; k < 40; ++k) token += static_cast<char>('0' + rng() % 10);
    token += 'e';
    token += std::to_string(static_cast<int>(rng() % 600) - 300);
    tokens.push_back(token);
  }
  return tokens;
}

// The three tokens of each point line of a station file as bench/station_gen.c writes them: the id
// (100001 on), the direction in grads to four decimals, the distance of 1 m to 2 km to the millimetre.
std::vector<std::string> PointLineTokens() {
  std::mt19937_64 rng(3);
  std::vector<std::string> tokens;
  char text[32];
  for (int i = 0; i < 1000; ++i) {
    tokens.push_back(std::to_string(100001 + i));
    const std::uint64_t direction = rng() % 4000000;
    std::snprintf(text, sizeof text, "%llu.%04llu", static_cast<unsigned long long>(direction / 10000),
                  static_cast<unsigned long long>(direction % 10000));
    tokens.emplace_back(text);
    const std::uint64_t distance = 1000 + rng() % 1999000;
    std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(distance / 1000),
                  static_cast<unsigned long long>(distance % 1000));
    tokens.emplace_back(text);
  }
  return tokens;
}

// Those tokens as the point lines they stand in: "point ID DIRECTION DISTANCE".
std::string PointLines() {
  const std::vector<std::string> tokens = PointLineTokens();
  std::string lines;
  for (std::size_t i = 0; i < tokens.size(); i += 3) {
    lines += "point " + tokens[i] + " " + tokens[i + 1] + " " + tokens[i + 2] + "\n";
  }
  return lines;
}

// Takes the records and keeps only what the point's numbers sum to.
class SumOfRecords final : public polar::station::RecordHandler {
 public:
  void OnRecord(const polar::station::Record& record) override { sum_ += record.direction + record.distance; }
  void OnRefused(const polar::station::RefusedLine& /*refused*/) override {}
  double sum_ = 0;
};

// The record reader on the point lines, a line an item: beside three tokens of from_chars.
void ReadPointLines(benchmark::State& state) {
  polar::SetFloatEnvironment();
  const std::string lines = PointLines();
  SumOfRecords handler;
  for (auto _ : state) {
    polar::station::RecordReader reader(handler);
    reader.Feed(lines);
    reader.Finish();
    benchmark::DoNotOptimize(handler.sum_);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

double WithParseNumber(const std::string& token) {
  return static_cast<double>(polar::ParseNumber(token).value);
}

double WithFromChars(const std::string& token) {
  double value = 0;
  std::from_chars(token.data(), token.data() + token.size(), value);
  return value;
}

double WithStrtod(const std::string& token) {
  return std::strtod(token.c_str(), nullptr);
}

template <std::vector<std::string> (*kTokens)(), double (*kRead)(const std::string&)>
void Read(benchmark::State& state) {
  polar::SetFloatEnvironment();
  const std::vector<std::string> tokens = kTokens();
  for (auto _ : state) {
    for (const std::string& token : tokens) benchmark::DoNotOptimize(kRead(token));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tokens.size()));
}

BENCHMARK(Read<SurveyTokens, WithParseNumber>)->Name("Survey/ParseNumber");
BENCHMARK(Read<SurveyTokens, WithFromChars>)->Name("Survey/from_chars");
BENCHMARK(Read<SurveyTokens, WithStrtod>)->Name("Survey/strtod");
BENCHMARK(Read<PointLineTokens, WithParseNumber>)->Name("PointTokens/ParseNumber");
BENCHMARK(Read<PointLineTokens, WithFromChars>)->Name("PointTokens/from_chars");
BENCHMARK(ReadPointLines)->Name("PointLines/RecordReader");
BENCHMARK(Read<SeventeenDigitTokens, WithParseNumber>)->Name("Digits17/ParseNumber");
BENCHMARK(Read<SeventeenDigitTokens, WithFromChars>)->Name("Digits17/from_chars");
BENCHMARK(Read<SeventeenDigitTokens, WithStrtod>)->Name("Digits17/strtod");
BENCHMARK(Read<FortyDigitTokens, WithParseNumber>)->Name("Digits40/ParseNumber");
BENCHMARK(Read<FortyDigitTokens, WithFromChars>)->Name("Digits40/from_chars");
BENCHMARK(Read<FortyDigitTokens, WithStrtod>)->Name("Digits40/strtod");

}  // namespace
