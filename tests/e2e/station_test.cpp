// polar-station as its users run it: files named on the command line, standard input, the report in
// a file, output that cannot be written, and the command line's own answers; each run's standard
// output, standard error and status compared whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/run_program.hpp"

namespace polar::e2e {
namespace {

// Station S1 at (1000, 1000) with A and B at azimuths 50 and 150, both with orientation 50, and
// point 101 at 50 grads and 100 m: it lies at (1000, 1100).
const std::string kStation = "station S1 1000 1000\nref A 1100 1100 0\nref B 900 1100 100\npoint 101 50 100\n";
const std::string kPoint = "101                1000.000       1100.000\n";
const std::string kReport =
    "station S1: 2 references, plain mean\n"
    "  ref                  distance      azimuth  orientation   residual   deviation\n"
    "  A                     141.421      50.0000      50.0000     0.0 cc      0.0 mm\n"
    "  B                     141.421     150.0000      50.0000     0.0 cc      0.0 mm\n"
    "  mean 50.0000, 2 references, largest residual 0.0 cc\n";

// A file in the current directory, named relatively so that polar-station.exe under wine opens it
// by the same name; removed with the object.
class TempFile {
 public:
  // A name only: the file is not there until a run makes it.
  explicit TempFile(const std::string& tag) : name_("station-e2e-" + tag + "-" + std::to_string(::getpid()) + ".txt") {
    std::remove(name_.c_str());
  }
  TempFile(const std::string& tag, const std::string& bytes) : TempFile(tag) {
    std::ofstream(name_, std::ios::binary) << bytes;
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { std::remove(name_.c_str()); }
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] std::string Bytes() const {
    std::ostringstream bytes;
    bytes << std::ifstream(name_, std::ios::binary).rdbuf();
    return bytes.str();
  }

 private:
  std::string name_;
};

// A directory in the current directory, named as TempFile names its file; removed with the object.
class TempDirectory {
 public:
  explicit TempDirectory(const std::string& tag) : name_("station-e2e-" + tag + "-" + std::to_string(::getpid())) {
    ::mkdir(name_.c_str(), 0700);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  ~TempDirectory() { ::rmdir(name_.c_str()); }
  [[nodiscard]] const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

void SkipWithoutTheProgram() {
  if (ProgramFile(Program::kStation).empty()) GTEST_SKIP() << "no polar-station of that platform was given to this run";
}

void ExpectRun(const RunResult& run, const std::string& out, const std::string& err, int status) {
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.err, err);
  EXPECT_EQ(run.status, status);
}

TEST(StationProgram, ReadsTheFilesNamedThenStandardInputForDash) {
  SkipWithoutTheProgram();
  const TempFile whole("whole", kStation);
  ExpectRun(RunStation({whole.Name()}, ""), kPoint, kReport, 0);
  // No file: standard input, from a file or from a pipe.
  ExpectRun(RunStation({}, kStation), kPoint, kReport, 0);
  ExpectRun(RunStation({}, kStation, Output::kPipe, Input::kPipe), kPoint, kReport, 0);
  // The station goes on from the first file through standard input into the last; lines count
  // within each input. Its report comes at its end, after the messages of its lines.
  const TempFile first("first", "station S1 1000 1000\nref A 1100 1100 0\n");
  const TempFile last("last", "point 101 50 100\nbad\n");
  ExpectRun(RunStation({first.Name(), "-", last.Name()}, "ref B 900 1100 100\n"), kPoint,
            "polar-station: " + last.Name() + ":2: unknown record 'bad'\n" + kReport, 1);
}

TEST(StationProgram, AFileThatCannotBeOpenedIsNamedAndTheRunGoesOn) {
  SkipWithoutTheProgram();
  const TempFile whole("whole", kStation);
  ExpectRun(RunStation({"no-such-file", whole.Name()}, ""), kPoint,
            "polar-station: no-such-file: File not found\n" + kReport, 1);
}

// On every platform alike, though each has its own error for it: an input or a list goes on to the
// next file, a report's file ends the run before it starts.
TEST(StationProgram, ADirectoryIsNamedAsOne) {
  SkipWithoutTheProgram();
  const TempDirectory directory("directory");
  const TempFile whole("whole", kStation);
  const std::string message = "polar-station: " + directory.Name() + ": is a directory\n";
  ExpectRun(RunStation({directory.Name(), whole.Name()}, ""), kPoint, message + kReport, 1);
  ExpectRun(RunStation({"--known", directory.Name(), whole.Name()}, ""), kPoint, message + kReport, 1);
  ExpectRun(RunStation({"--report", directory.Name(), whole.Name()}, ""), "", message, 1);
}

TEST(StationProgram, AnInputWithNoStationIsNamedAndTheRunGoesOn) {
  SkipWithoutTheProgram();
  const TempFile empty("empty", "");
  const TempFile whole("whole", kStation);
  ExpectRun(RunStation({empty.Name(), whole.Name()}, ""), kPoint,
            "polar-station: " + empty.Name() + ": no station in it\n" + kReport, 1);
  ExpectRun(RunStation({}, "# nothing yet\n"), "", "polar-station: -: no station in it\n", 1);
}

// A code after a first station without heights or codes is not written: the run says so once and
// fails, though every point is there.
TEST(StationProgram, ACodeAfterAFirstStationWithoutOneFailsTheRun) {
  SkipWithoutTheProgram();
  std::string second = kStation;
  second.replace(second.find("S1"), 2, "S2");
  std::string report = kReport;
  report.replace(report.find("S1"), 2, "S2");
  second.replace(second.find("point 101 50 100"), 16, "point 102 50 100 code=tree");
  ExpectRun(RunStation({}, kStation + second), kPoint + "102                1000.000       1100.000\n",
            kReport +
                "polar-station: point 102 of station S2 on: heights and codes not written, as the first station had "
                "none\n" +
                report,
            1);
}

// The README's free station: fixed from its references, written before its point, its adjustment
// in the report.
TEST(StationProgram, TheReadmesFreeStation) {
  SkipWithoutTheProgram();
  const TempFile f1("f1",
                    "station F1\nref A 1100 1100 0 141.421\nref B 900 1100 100 141.421\nref C 900 900 200\n"
                    "point 101 50 100\n");
  if (UnderMemcheck()) {
    // Valgrind carries the extended format's arithmetic at a double's 53 bits, where the whole
    // number nearest to an angle (|x| + 2^63) is not exact: the adjustment's misclosures are not
    // ours there. Its memory is checked all the same.
    EXPECT_NE(RunStation({f1.Name()}, "").status, 99);
    return;
  }
  ExpectRun(RunStation({f1.Name()}, ""),
            "F1                 1000.000       1000.000                free-station\n"
            "101                1000.000       1100.000\n",
            "station F1: free station from 3 references, redundancy 2\n"
            "  X 1000.000 (sd 0.1 mm), Y 1000.000 (sd 0.1 mm)\n"
            "  orientation 50.0000 (sd 0.5 cc), sd of unit weight 0.26\n"
            "  ref                  distance      azimuth   residual   deviation    distance\n"
            "  A                     141.421      50.0000    -0.4 cc     -0.1 mm      0.2 mm\n"
            "  B                     141.421     150.0001     0.3 cc      0.1 mm      0.3 mm\n"
            "  C                     141.421     250.0000     0.0 cc      0.0 mm\n"
            "  largest residual -0.4 cc, largest distance residual 0.3 mm\n",
            0);
}

// The survey of kStation from the instrument: the station by a code block, its coordinates and
// the references' from --known lists of two kinds, the sights in GSI-16 with CR line ends.
TEST(StationProgram, ReadsAGsiFileByItsContentOrAsToldWithItsKnownLists) {
  SkipWithoutTheProgram();
  const TempFile list("list", "0000S1 1000 1000\nA 1100 1100\n");
  const TempFile csv("csv", "id,X,Y\r\nB,900,1100\r\n");
  const std::string gsi =
      "*410001+0000000000000002 42....+00000000000000S1\r"
      "*110002+000000000000000A 21.102+0000000000000000\r"
      "*110003+000000000000000B 21.102+0000000010000000\r"
      "*110004+0000000000000101 21.102+0000000005000000 32..00+0000000000100000\r";
  const TempFile field("field", gsi);
  const std::string lists = "list " + list.Name() + ": 2 points; no header, by position: id, X, Y\nlist " + csv.Name() +
                            ": 1 point; id 'id', X 'X', Y 'Y'\n";
  ExpectRun(RunStation({"--known", list.Name(), "--known=" + csv.Name(), field.Name()}, ""), kPoint, lists + kReport,
            0);
  ExpectRun(RunStation({"--known", list.Name(), "--known", csv.Name(), "--input=gsi"}, "\r\n" + gsi), kPoint,
            lists + kReport, 0);
  // Read as a station file, the same bytes are records of no known kind.
  ExpectRun(RunStation({"--input", "station", field.Name()}, ""), "",
            "polar-station: " + field.Name() + ":1: unknown record '*410001+0000000000000002'\n" +
                "polar-station: " + field.Name() + ": no station in it\n",
            1);
}

// A GIS export whose X is the easting, told so; the same list read in this program's sense puts
// every point elsewhere, and a bad value refuses the command line.
TEST(StationProgram, KnownAxesTellWhichOfXAndYIsTheNorthing) {
  SkipWithoutTheProgram();
  const TempFile gis("gis", "FID;X;Y;Z\r\nS1;1000;1000;12,5\r\nA;1100;1100;\r\nB;1100;900;\r\n");
  const std::string gsi =
      "410001+00000002 42....+000000S1\n110002+0000000A 21.102+00000000\n"
      "110003+0000000B 21.102+10000000\n110004+00000101 21.102+05000000 32..00+00100000\n";
  const std::string read = "list " + gis.Name() + ": 3 points; id 'FID', X 'Y', Y 'X', H 'Z'\n";
  // S1's height comes with it from the list.
  const std::string height = "  height 12.500 given\n";
  ExpectRun(RunStation({"--known-axes=en", "--known", gis.Name(), "-"}, gsi), kPoint, read + kReport + height, 0);
  // Taken as northings, B lies west of S1, not south: its orientation is 200 grads off A's.
  ExpectRun(RunStation({"--known-axes", "ne", "--known", gis.Name(), "-"}, gsi),
            "101                 900.000       1000.000\n",
            "list " + gis.Name() +
                ": 3 points; id 'FID', X 'X', Y 'Y', H 'Z'\n"
                "station S1: 2 references, plain mean\n"
                "  ref                  distance      azimuth  orientation   residual   deviation\n"
                "  A                     141.421      50.0000      50.0000 -1000000.0 cc -222144.1 mm\n"
                "  B                     141.421     350.0000     250.0000 1000000.0 cc 222144.1 mm\n"
                "  mean 150.0000, 2 references, largest residual -1000000.0 cc\n" +
                height,
            0);
  ExpectRun(RunStation({"--known-axes=xy", "--known", gis.Name()}, gsi), "",
            "polar-station: bad value 'xy' for --known-axes\nTry 'polar-station --help' for more information.\n", 2);
}

// The README's setting out: the design points of a list set out from the station, at its height
// with the instrument's, in place of its point; a design point on the station refused on its line.
// A list that cannot be read is told as a known list is; a CAD format refuses the command line.
TEST(StationProgram, SetsOutTheDesignPointsOfAList) {
  SkipWithoutTheProgram();
  const TempFile station("station",
                         "station S1 1000 1000 h=100 i=1.5\nref A 1100 1100 0\nref B 900 1100 100\n"
                         "point 101 50 100\n");
  const TempFile design("design", "id,X,Y,H\nP1,1050,1050,101.2\nP2,900,1000,\n");
  const TempFile on_station("near", "P3 1000 1000\nP1 1050 1050\n");
  const TempDirectory directory("stakeout-directory");
  const std::string report = kReport + "  height 100.000 given\n";
  const std::string read = "list " + design.Name() + ": 2 points; id 'id', X 'X', Y 'Y', H 'H'\n";
  ExpectRun(RunStation({"--stakeout", design.Name(), station.Name()}, ""),
            "S1          P1             50.0000    0.0000      70.711     101.200    -0.300\n"
            "S1          P2            200.0000  150.0000     100.000\n",
            read + report, 0);
  ExpectRun(RunStation({"--format=csv", "--stakeout=" + design.Name(), "-"}, station.Bytes()),
            "station,id,azimuth,direction,distance,height,dH\r\n"
            "S1,P1,50.0000,0.0000,70.711,101.200,-0.300\r\n"
            "S1,P2,200.0000,150.0000,100.000,,\r\n",
            read + report, 0);
  ExpectRun(RunStation({"--stakeout", on_station.Name(), station.Name()}, ""),
            "S1          P1             50.0000    0.0000      70.711\n",
            "list " + on_station.Name() + ": 2 points; no header, by position: id, X, Y\npolar-station: " +
                on_station.Name() + ":1: design point P3 on station S1\n" + report,
            1);
  ExpectRun(
      RunStation({"--stakeout", directory.Name(), "--stakeout", "no-such-list", "--format", "csv", station.Name()}, ""),
      "station,id,azimuth,direction,distance\r\n",
      "polar-station: " + directory.Name() + ": is a directory\npolar-station: no-such-list: File not found\n" + report,
      1);
  ExpectRun(RunStation({"--stakeout", design.Name(), "--format", "dxf", station.Name()}, ""), "",
            "polar-station: option '--stakeout' writes text or csv, not dxf\n"
            "Try 'polar-station --help' for more information.\n",
            2);
}

TEST(StationProgram, TheReportGoesToTheFileNamed) {
  SkipWithoutTheProgram();
  // A file that was there holds the report alone afterwards, however much longer it was.
  for (const std::string& before : {std::string("to be replaced"), std::string(1000, '#') + "\n"}) {
    const TempFile report("report", before);
    ExpectRun(RunStation({"--report", report.Name()}, kStation + "point\n"), kPoint,
              "polar-station: -:5: point: missing field id\n", 1);
    EXPECT_EQ(report.Bytes(), kReport) << before.size() << " bytes before";
  }
}

// The umask of this process, and so of the runs it starts, for the object's life.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;
  ~Umask() { ::umask(saved_); }

 private:
  mode_t saved_;
};

TEST(StationProgram, ANewReportFileTakesItsModeFromTheUmask) {
  SkipWithoutTheProgram();
  if (OnWindows()) GTEST_SKIP() << "a Windows file has no permission bits for a umask to clear";
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  for (const Case c : {Case{022, 0644}, Case{0, 0666}, Case{027, 0640}}) {
    const TempFile report("new-report");
    {
      const Umask mask(c.umask);
      ExpectRun(RunStation({"--report", report.Name()}, kStation), kPoint, "", 0);
    }
    struct stat status {};
    ASSERT_EQ(::stat(report.Name().c_str(), &status), 0) << "umask " << std::oct << std::showbase << c.umask;
    EXPECT_EQ(status.st_mode & 07777, c.mode)
        << std::oct << std::showbase << "umask " << c.umask << ", mode " << (status.st_mode & 07777);
    EXPECT_EQ(report.Bytes(), kReport);
  }
}

TEST(StationProgram, HelpVersionAndARefusedCommandLine) {
  SkipWithoutTheProgram();
  // The usage has one source, which the build makes the program's text.
  std::ifstream usage_file(POLAR_STATION_USAGE);
  const std::string usage((std::istreambuf_iterator<char>(usage_file)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(usage.starts_with("Usage: polar-station [OPTION]... [FILE]...\n")) << POLAR_STATION_USAGE;
  const std::string try_help = "Try 'polar-station --help' for more information.\n";
  ExpectRun(RunStation({"--help"}, kStation), usage, "", 0);
  ExpectRun(RunStation({"--version"}, kStation), "polar-station " POLAR_VERSION "\n", "", 0);
  // Nothing is read or written after a refused command line, not even the CSV header.
  ExpectRun(RunStation({"--format=csv", "--foo"}, kStation), "", "polar-station: unknown option '--foo'\n" + try_help,
            2);
  ExpectRun(RunStation({"--format", "xml"}, kStation), "", "polar-station: bad value 'xml' for --format\n" + try_help,
            2);
  ExpectRun(RunStation({"--report"}, kStation), "", "polar-station: option '--report' needs a value\n" + try_help, 2);
  ExpectRun(RunStation({"--help"}, "", Output::kFullDevice), "", "polar-station: standard output: Disk full\n", 1);
}

// A write that fails ends the run at once with status 1, never a signal: what was held goes out
// where it can, then the message names the stream.
struct WriteFailure {
  const char* name;
  Output output;
  long file_size_limit;
  std::string out;
  std::string message;
  const char* on_windows;  // the message there, or why the case has no meaning there
  bool windows_message;
  const char* under_node;  // the message there (WebAssembly's own error numbers), or null: the same
};

class StationWriteFailure : public ::testing::TestWithParam<WriteFailure> {};

// Twenty points, 880 bytes of output.
std::string TwentyPoints() {
  std::string input = "station S1 1000 1000\nref A 1100 1100 0\nref B 900 1100 100\n";
  for (int i = 0; i < 20; ++i) input += "point 101 50 100\n";
  return input;
}

TEST_P(StationWriteFailure, EndsTheRunWithTheStreamsMessage) {
  SkipWithoutTheProgram();
  const WriteFailure& c = GetParam();
  std::string message = c.message;
  if (OnWindows() && c.on_windows != nullptr) {
    if (!c.windows_message) GTEST_SKIP() << c.on_windows;
    message = c.on_windows;
  }
  if (OnNode() && c.under_node != nullptr) message = c.under_node;
  ExpectRun(RunStation({}, TwentyPoints(), c.output, Input::kFile, c.file_size_limit), c.out,
            kReport + "polar-station: standard output: " + message + "\n", 1);
}

std::string FirstBytesOfTwentyPoints(std::size_t count) {
  std::string out;
  for (int i = 0; i < 20; ++i) out += kPoint;
  return out.substr(0, count);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StationWriteFailure,
    ::testing::Values(WriteFailure{"FullDevice", Output::kFullDevice, kNoLimit, "", "Disk full", nullptr, false,
                                   nullptr},
                      // Wine reports a pipe without a reader as ERROR_PIPE_NOT_CONNECTED, as for polar.exe.
                      WriteFailure{"ClosedPipe", Output::kClosedPipe, kNoLimit, "", "I/O error 32", "I/O error 233",
                                   true, "I/O error 64"},
                      WriteFailure{"FileSizeLimit", Output::kFile, 100, FirstBytesOfTwentyPoints(100), "I/O error 27",
                                   "Windows has no file-size limit", false, "I/O error 22"}),
    [](const ::testing::TestParamInfo<WriteFailure>& param) { return std::string(param.param.name); });

TEST(StationProgram, AReportThatCannotBeWrittenEndsTheRunWithItsName) {
  SkipWithoutTheProgram();
  if (OnWindows()) GTEST_SKIP() << "Windows has no /dev/full";
  ExpectRun(RunStation({"--report=/dev/full"}, kStation), kPoint, "polar-station: /dev/full: Disk full\n", 1);
  ExpectRun(RunStation({"--report", "no-such-dir/report"}, kStation), "",
            "polar-station: no-such-dir/report: File not found\n", 1);
}

}  // namespace
}  // namespace polar::e2e
