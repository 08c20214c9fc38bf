// polar-station: a whole station in one run, over the dialog's libraries. What the program does
// between its command line and its devices, so that tests and fuzzers run it in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace polar::station {

enum class Format : std::uint8_t {
  kText,  // one line a point: the id, X and Y in aligned columns
  kCsv,   // RFC 4180, the header station,id,X,Y
};

struct Options {
  Format format = Format::kText;
  bool weighted = false;       // --weighted: the mean orientation weighted by the distances
  bool limited = false;        // --max-residual given
  double max_residual_cc = 0;  // its value, in cc
};

// One input as if it were a file: its name as messages show it ("-" for standard input) and its
// bytes.
struct NamedInput {
  std::string_view name;
  std::string_view bytes;
};

// What a run wrote to each stream, and its exit status.
struct MemoryRun {
  std::string points;  // standard output
  std::string report;  // the orientation report (standard error, or --report FILE)
  std::string errors;  // the messages of refused records and stations (standard error)
  int status = 0;
};

// Runs the records of `inputs`, in order, exactly as polar-station runs them from files.
MemoryRun RunInMemory(const Options& options, std::span<const NamedInput> inputs);

}  // namespace polar::station
