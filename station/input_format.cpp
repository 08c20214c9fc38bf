#include "station/input_format.hpp"

#include "numtext/blanks.hpp"
#include "station/lines.hpp"

namespace polar::station {

namespace {

void FeedTo(std::monostate /*none*/, std::string_view /*bytes*/) {}
template <class Reader>
void FeedTo(Reader& reader, std::string_view bytes) {
  reader.Feed(bytes);
}
void FinishOf(std::monostate /*none*/) {}
template <class Reader>
void FinishOf(Reader& reader) {
  reader.Finish();
}

}  // namespace

// Until the head holds as many bytes as the mark, it may be the start of one: false while that is
// so. Then a mark there is dropped, once.
bool InputReader::SkipByteOrderMark() {
  if (mark_checked_) return true;
  if (head_.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(head_)) return false;
  mark_checked_ = true;
  if (head_.starts_with(kByteOrderMark)) head_.erase(0, kByteOrderMark.size());
  return true;
}

void InputReader::Choose(std::string_view first_line) {
  const bool gsi = known_list_ ? LooksLikeGsi(first_line)
                               : options_.input == InputFormat::kGsi ||
                                     (options_.input == InputFormat::kByContent && LooksLikeGsi(first_line));
  if (gsi) {
    reader_.emplace<GsiReader>(handler_, known_, !known_list_, file_, &options_, computed_);
  } else if (known_list_) {
    reader_.emplace<KnownListReader>(handler_, known_, file_, options_.known_axes);
  } else {
    reader_.emplace<RecordReader>(handler_, options_.angles);
  }
}

void InputReader::Feed(std::string_view bytes) {
  if (std::holds_alternative<std::monostate>(reader_)) {
    head_.append(bytes);
    if (!SkipByteOrderMark()) return;
    const std::size_t start = CountBlanks(head_);
    const std::size_t end = head_.find_first_of("\r\n", start);
    if (end == std::string::npos && head_.size() - start < kMaxLineBytes && head_.size() < kMaxHeadBytes) return;
    Choose(std::string_view(head_).substr(start, end == std::string::npos ? std::string::npos : end - start));
    bytes = head_;
  }
  std::visit([&](auto& reader) { FeedTo(reader, bytes); }, reader_);
  head_.clear();
}

void InputReader::Finish() {
  if (std::holds_alternative<std::monostate>(reader_)) {
    if (!mark_checked_ && head_.starts_with(kByteOrderMark)) head_.erase(0, kByteOrderMark.size());
    const std::size_t start = CountBlanks(head_);
    Choose(std::string_view(head_).substr(start, head_.find_first_of("\r\n", start) - start));
    std::visit([&](auto& reader) { FeedTo(reader, head_); }, reader_);
  }
  std::visit([](auto& reader) { FinishOf(reader); }, reader_);
}

}  // namespace polar::station
