// The command line: what each option sets, which files are read, and the two lines of every refusal.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "rtl/fpenv.hpp"
#include "rtl/real.hpp"
#include "station/options.hpp"

namespace polar::station {
namespace {

// A parsed line in one text, so that a case states all of it: the action, every option, the files.
std::string Describe(const CommandLine& line) {
  switch (line.action) {
    case Action::kHelp: return "help";
    case Action::kVersion: return "version";
    case Action::kRefused: return line.error;
    case Action::kRun: break;
  }
  std::string text = line.options.format == Format::kCsv ? "csv" : "text";
  if (line.options.weighted) text += " weighted";
  if (line.options.limited) text.append(" limit ").append(std::to_string(line.options.max_residual_cc));
  if (line.has_report) text.append(" report ").append(line.report);
  if (line.options.input == InputFormat::kGsi) text += " gsi";
  if (line.options.input == InputFormat::kStation) text += " station";
  if (line.options.oriented) text += " oriented";
  if (line.options.spread_limited) text.append(" spread ").append(std::to_string(line.options.max_spread_cc));
  if (line.options.known_axes == KnownAxes::kEastNorth) text += " axes en";
  if (line.options.angles == AngleUnit::kDegrees) text += " degrees";
  if (line.options.angles == AngleUnit::kDms) text += " dms";
  for (const std::string_view known : line.known) text.append(" known ").append(known);
  for (const std::string_view design : line.stakeout) text.append(" stakeout ").append(design);
  if (line.options.has_station) {
    const GivenStation& station = line.options.station;
    text.append(" station ").append(station.id);
    if (station.has_coordinates)
      text.append(" ").append(std::to_string(station.X)).append(" ").append(std::to_string(station.Y));
    if (station.has_height) text.append(" H ").append(std::to_string(station.H));
  }
  if (line.options.same_point_m != kDefaultSamePointMetres) {
    text.append(" same ").append(std::to_string(line.options.same_point_m));
  }
  if (line.options.heights.refraction != kDefaultRefraction) {
    text.append(" k ").append(std::to_string(line.options.heights.refraction));
  }
  if (!line.options.heights.curvature) text += " no-curvature";
  if (line.options.height_limited) {
    text.append(" height-limit ").append(std::to_string(line.options.max_height_residual_mm));
  }
  const FreeStationPrecision& precision = line.options.precision;
  if (precision.direction_cc != kDefaultDirectionSdCc || precision.distance_mm != kDefaultDistanceSdMm ||
      precision.distance_ppm != kDefaultDistanceSdPpm) {
    text.append(" sd ").append(std::to_string(precision.direction_cc)).append(" cc ");
    text.append(std::to_string(precision.distance_mm)).append(" mm ");
    text.append(std::to_string(precision.distance_ppm)).append(" ppm");
  }
  if (line.options.estimate_scale) text += " scale";
  if (line.options.distance_limited) {
    text.append(" distance-limit ").append(std::to_string(line.options.max_distance_residual_mm));
  }
  text += " files";
  for (const std::string_view file : line.files) text.append(" ").append(file);
  return text;
}

struct Case {
  std::vector<std::string_view> args;
  std::string parsed;
};

TEST(StationOptions, EachArgumentSetsItsOptionOrNamesAFile) {
  SetFloatEnvironment();
  const std::vector<Case> cases = {
      {{}, "text files"},
      {{"a", "-", "b"}, "text files a - b"},
      {{"--format", "csv", "x"}, "csv files x"},
      {{"--format=csv", "--format=text"}, "text files"},
      {{"--report", "r.txt", "--report=s.txt"}, "text report s.txt files"},
      {{"--weighted", "--max-residual", "50"}, "text weighted limit 50.000000 files"},
      {{"--max-residual=.5e2", "--max-residual=0"}, "text limit 0.000000 files"},
      {{"--max-residual=-0"}, "text limit -0.000000 files"},
      {{"--input", "gsi", "--input=station", "f"}, "text station files f"},
      {{"--input=gsi", "--oriented", "--max-spread", "30"}, "text gsi oriented spread 30.000000 files"},
      {{"--known", "k.txt", "--known=-", "f.gsi"}, "text known k.txt known - files f.gsi"},
      // --station ID, then X and Y where the next argument is a number, then H where the one after Y is.
      {{"--station", "S1", "f.gsi"}, "text station S1 files f.gsi"},
      {{"--station=S1", "-12.5", "3e3", "f.gsi"}, "text station S1 -12.500000 3000.000000 files f.gsi"},
      {{"--station", "S1", "1", "2", "300.25", "f"}, "text station S1 1.000000 2.000000 H 300.250000 files f"},
      {{"--station", "A", "--station", "B", "1", "2"}, "text station B 1.000000 2.000000 files"},
      {{"--same-point", "0.5", "--same-point=0"}, "text same 0.000000 files"},
      {{"--known-axes", "en", "--known=k.csv"}, "text axes en known k.csv files"},
      {{"--known-axes=en", "--known-axes=ne"}, "text files"},
      // The refraction coefficient may be any finite number: below 0 where the air bends the sight
      // up, as over a warm ground.
      {{"--refraction", "0.2", "--no-curvature", "f"}, "text k 0.200000 no-curvature files f"},
      {{"--refraction=-0.5", "--refraction=0.13"}, "text files"},
      {{"--refraction=1e3", "--max-height-residual", "15"}, "text k 1000.000000 height-limit 15.000000 files"},
      {{"--max-height-residual=0"}, "text height-limit 0.000000 files"},
      {{"--angles", "degrees"}, "text degrees files"},
      {{"--angles=dms", "a"}, "text dms files a"},
      {{"--angles=dms", "--angles=grads"}, "text files"},
      // A free station's a priori deviations, its scale and its distance limit.
      {{"--direction-sd", "5", "--distance-sd=2", "--distance-ppm", "0"},
       "text sd 5.000000 cc 2.000000 mm 0.000000 ppm files"},
      {{"--distance-sd=0", "--scale", "--max-distance-residual", "10"},
       "text sd 3.000000 cc 0.000000 mm 1.500000 ppm scale distance-limit 10.000000 files"},
      // Every --stakeout adds its list; the format the line ends with must be text or csv.
      {{"--stakeout", "d.csv", "--stakeout=-", "f"}, "text stakeout d.csv stakeout - files f"},
      {{"--format=dxf", "--stakeout", "d.csv", "--format=csv"}, "csv stakeout d.csv files"},
      {{"--stakeout", "d.csv", "--format=pnezd", "--help"}, "help"},
      // The value of an option is the next argument, whatever it looks like.
      {{"--report", "--weighted"}, "text report --weighted files"},
      // After -- every argument is a file; - is standard input there too.
      {{"--", "--format", "-", "-x"}, "text files --format - -x"},
      // --help and --version decide at once; what follows them is not looked at.
      {{"--help", "--foo"}, "help"},
      {{"x", "--version", "--format=xml"}, "version"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(ParseCommandLine(c.args)), c.parsed) << c.parsed;
}

TEST(StationOptions, TheFirstUnknownOptionOrBadValueRefusesTheLine) {
  SetFloatEnvironment();
  const std::vector<Case> cases = {
      {{"--foo"}, "polar-station: unknown option '--foo'"},
      {{"-h"}, "polar-station: unknown option '-h'"},
      {{"--form=csv"}, "polar-station: unknown option '--form=csv'"},
      {{"--weighted=yes"}, "polar-station: unknown option '--weighted=yes'"},
      {{"a", "--bar", "--baz"}, "polar-station: unknown option '--bar'"},
      {{"--format", "xml"}, "polar-station: bad value 'xml' for --format"},
      {{"--format="}, "polar-station: bad value '' for --format"},
      {{"--format=CSV"}, "polar-station: bad value 'CSV' for --format"},
      {{"--report="}, "polar-station: bad value '' for --report"},
      {{"--max-residual", "xyz"}, "polar-station: bad value 'xyz' for --max-residual"},
      {{"--max-residual=-1"}, "polar-station: bad value '-1' for --max-residual"},
      {{"--max-residual=1e999"}, "polar-station: bad value '1e999' for --max-residual"},
      {{"--max-residual=5 "}, "polar-station: bad value '5 ' for --max-residual"},
      {{"--input=leica"}, "polar-station: bad value 'leica' for --input"},
      {{"--known="}, "polar-station: bad value '' for --known"},
      {{"--known-axes=EN"}, "polar-station: bad value 'EN' for --known-axes"},
      {{"--known-axes", "xy"}, "polar-station: bad value 'xy' for --known-axes"},
      {{"--angles", "gon"}, "polar-station: bad value 'gon' for --angles"},
      {{"--angles=Degrees"}, "polar-station: bad value 'Degrees' for --angles"},
      {{"--max-spread=-3"}, "polar-station: bad value '-3' for --max-spread"},
      {{"--oriented=yes"}, "polar-station: unknown option '--oriented=yes'"},
      {{"--format"}, "polar-station: option '--format' needs a value"},
      {{"x", "--report"}, "polar-station: option '--report' needs a value"},
      {{"--max-residual"}, "polar-station: option '--max-residual' needs a value"},
      {{"--known"}, "polar-station: option '--known' needs a value"},
      {{"--station"}, "polar-station: option '--station' needs a value"},
      {{"--station="}, "polar-station: bad value '' for --station"},
      {{"--station", "S1", "100"}, "polar-station: option '--station' needs X and Y, or neither"},
      {{"--station", "S1", "100", "f.gsi"}, "polar-station: option '--station' needs X and Y, or neither"},
      {{"--same-point=-1"}, "polar-station: bad value '-1' for --same-point"},
      {{"--known-axes"}, "polar-station: option '--known-axes' needs a value"},
      {{"--refraction=1e999"}, "polar-station: bad value '1e999' for --refraction"},
      {{"--refraction", "k"}, "polar-station: bad value 'k' for --refraction"},
      {{"--refraction"}, "polar-station: option '--refraction' needs a value"},
      {{"--no-curvature=yes"}, "polar-station: unknown option '--no-curvature=yes'"},
      {{"--max-height-residual=-2"}, "polar-station: bad value '-2' for --max-height-residual"},
      {{"--max-height-residual"}, "polar-station: option '--max-height-residual' needs a value"},
      {{"--angles"}, "polar-station: option '--angles' needs a value"},
      {{"--direction-sd=0"}, "polar-station: bad value '0' for --direction-sd"},
      {{"--distance-sd=-1"}, "polar-station: bad value '-1' for --distance-sd"},
      {{"--distance-ppm", "x"}, "polar-station: bad value 'x' for --distance-ppm"},
      {{"--distance-sd=0", "--distance-ppm=0"},
       "polar-station: --distance-sd and --distance-ppm both 0: a distance's standard deviation must be above 0"},
      {{"--max-distance-residual"}, "polar-station: option '--max-distance-residual' needs a value"},
      {{"--scale=yes"}, "polar-station: unknown option '--scale=yes'"},
      {{"--stakeout="}, "polar-station: bad value '' for --stakeout"},
      {{"f", "--stakeout"}, "polar-station: option '--stakeout' needs a value"},
      {{"--stakeout", "d.csv", "--format=pnezd"}, "polar-station: option '--stakeout' writes text or csv, not pnezd"},
      {{"--format", "dxf", "--stakeout=d.csv", "f"}, "polar-station: option '--stakeout' writes text or csv, not dxf"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(ParseCommandLine(c.args)), c.parsed) << c.parsed;
}

}  // namespace
}  // namespace polar::station
