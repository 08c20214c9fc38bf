// The causes the run gives its messages, and their parts: for a line of each reader, the one
// message it writes as data, and that data composed again is the very line the run wrote.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "station/causes.hpp"
#include "station/options.hpp"
#include "station/station.hpp"

namespace polar::station {
namespace {

struct CauseCase {
  std::vector<std::string_view> args;  // the command line's options
  std::string input;                   // named "f" in the messages
  std::string design;                  // a --stakeout list named "d", where not empty
  std::vector<std::string> messages;   // each: its cause, its fault, its parts by name
};

// A message as data, in one line: "cause fault=name part=value ...".
std::string Described(const RunMessage& message) {
  std::string text(CauseName(message.reason.cause));
  if (message.reason.fault) text.append(" fault=").append(CauseName(*message.reason.fault));
  for (const CauseArg& arg : message.reason.args) text.append(" ").append(arg.name).append("=").append(arg.value);
  return text;
}

const std::string kS1 = "station S1 1000 2000\nref A 1100 2000 0 100\nref B 1000 2100 100 100\n";

TEST(StationCauses, EachMessageIsItsCauseAndPartsComposed) {
  const CauseCase cases[] = {
      {{}, kS1 + "point P 1,5 10\n", {}, {"decimal-comma fault=unexpected-byte field=direction at=2"}},
      {{}, kS1 + "point P 1e 10\n", {}, {"not-a-number fault=no-exponent-digit field=direction"}},
      {{}, kS1 + "point P 10 10 z=-5\n", {}, {"bad-field fault=zenith-range field=z"}},
      {{}, kS1 + "point P 10 10 code=\n", {}, {"bad-field fault=no-value field=code"}},
      {{}, kS1 + "point P 10 s=5\n", {}, {"slope-without-zenith kind=point"}},
      {{},
       kS1 + "ref C 1 1\n",
       {},
       {"missing-field kind=ref field=direction", "station-refused fault=reference-refused station=S1 skipped=0"}},
      {{}, "foo 1\n", {}, {"unknown-record text=foo", "no-station"}},
      {{},
       "station S1 1 x\n",
       {},
       {"not-a-number fault=unexpected-byte field=Y at=1",
        "station-refused fault=record-refused station=S1 skipped=0"}},
      {{},
       "station\n",
       {},
       {"missing-field kind=station field=id", "station-refused fault=record-refused at_line=1 skipped=0"}},
      {{"--angles", "dms"},
       kS1 + "point P 10.6000 10\n",
       {},
       {"bad-field fault=minutes-over-59 field=direction minutes=60"}},
      {{"--max-residual", "1"},
       kS1 + "ref C 900 2000 200.1 100\npoint P 10 10\n",
       {},
       {"station-refused fault=residual-over-limit station=S1 skipped=1 residual=-666.7 reference=C limit=1.0"}},
      {{},
       "station F\nref A 100 0 0\nref B 0 100 100\n",
       {},
       {"station-refused fault=free-too-few station=F skipped=0"}},
      {{},
       "110004+000000S1 84..00+00000000 85..00+00000000\n110007+000000P3 21.109+10000000\n",
       {},
       {"bad-word-value fault=angle-units word=21 units=9", "station-refused fault=no-reference station=S1 skipped=0"}},
      {{},
       "110004+000000S1 84..00+00000000 85..00+0000000\n",
       {},
       {"bad-word fault=not-a-word position=3 word=85..00+0000000 data=8",
        "station-refused fault=record-refused station=S1 skipped=0"}},
      {{}, kS1, "id,X\n", {"header-refused fault=no-y-named header=id,X"}},
      {{}, kS1, "id,X,Y\nD1,\"1,2\n", {"bad-field fault=no-closing-quote field=X"}},
      {{}, kS1, "D1 1000 2000\n", {"design-on-station id=D1 station=S1"}},
  };
  for (const CauseCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    ASSERT_EQ(line.action, Action::kRun) << c.input;
    const NamedInput input{"f", c.input};
    const NamedInput design{"d", c.design};
    const MemoryRun run = RunInMemory(line.options, std::span(&input, 1), {},
                                      c.design.empty() ? std::span<const NamedInput>() : std::span(&design, 1));
    std::vector<std::string> messages;
    std::string written;
    for (const RunMessage& message : run.messages) {
      messages.push_back(Described(message));
      written += RunMessageText(message) + "\n";
    }
    EXPECT_EQ(messages, c.messages) << c.input;
    EXPECT_EQ(written, run.errors) << c.input;
  }
}

// A refused command line: its cause and parts, and its message composed from them.
TEST(StationCauses, ARefusedCommandLineIsItsCauseAndParts) {
  struct Refused {
    std::vector<std::string_view> args;
    std::string described;
    std::string error;
  };
  const Refused cases[] = {
      {{"--bogus"}, "unknown-option option=--bogus", "polar-station: unknown option '--bogus'"},
      {{"--max-residual"}, "needs-value option=--max-residual", "polar-station: option '--max-residual' needs a value"},
      {{"--format=x"}, "bad-value value=x option=--format", "polar-station: bad value 'x' for --format"},
      {{"--stakeout", "d", "--format", "dxf"},
       "stakeout-format format=dxf",
       "polar-station: option '--stakeout' writes text or csv, not dxf"},
  };
  for (const Refused& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    ASSERT_EQ(line.action, Action::kRefused) << c.error;
    EXPECT_EQ(Described({line.refusal, std::nullopt}), c.described);
    EXPECT_EQ(line.error, c.error);
  }
}

}  // namespace
}  // namespace polar::station
