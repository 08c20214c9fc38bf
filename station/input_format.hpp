// Which reader an input takes: the one --input names, or the one its first line that is not blank
// calls for; and the input handed to it in pieces of any size. A new format is a reader and a line
// of Choose (input_format.cpp).
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "station/gsi_reader.hpp"
#include "station/known_lists.hpp"
#include "station/records.hpp"
#include "station/station.hpp"

namespace polar::station {

// How much of an input's head is held, at most, before its reader is chosen: the bytes up to the
// end of its first line that is not blank, or this many.
inline constexpr std::size_t kMaxHeadBytes = std::size_t{64} << 10U;

// The UTF-8 byte-order mark that some editors and office programs put at the start of a text
// file: skipped at the start of any input or list, and nowhere else.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One input's reader. Until its first line that is not blank has ended, its bytes are held (at
// most a line's length after the blanks before it), then handed to the reader chosen.
class InputReader {
 public:
  // `known_list`: a --known file, a list of coordinates or GSI coordinate blocks, its columns
  // taken as `options` says; otherwise an input of observations, read as `options` says, a GSI
  // field file's stations chained on the points of `computed`. `file`: the input's name, where its
  // known points were given.
  InputReader(RecordHandler& handler, KnownPoints& known, const Options& options, std::string_view file,
              bool known_list, const ComputedPoints* computed = nullptr)
      : handler_(handler),
        known_(known),
        options_(options),
        file_(file),
        known_list_(known_list),
        computed_(computed) {}
  // The options are held by reference, for the whole input: never a temporary's.
  InputReader(RecordHandler& handler, KnownPoints& known, const Options&& options, std::string_view file,
              bool known_list, const ComputedPoints* computed = nullptr) = delete;

  void Feed(std::string_view bytes);
  void Finish();

 private:
  bool SkipByteOrderMark();
  void Choose(std::string_view first_line);

  RecordHandler& handler_;
  KnownPoints& known_;
  const Options& options_;
  std::string_view file_;
  bool known_list_;
  const ComputedPoints* computed_;
  std::string head_;
  bool mark_checked_ = false;
  std::variant<std::monostate, RecordReader, GsiReader, KnownListReader> reader_;
};

}  // namespace polar::station
