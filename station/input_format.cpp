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

void InputReader::Choose(std::string_view first_line) {
  const bool gsi = known_list_
                       ? LooksLikeGsi(first_line)
                       : input_ == InputFormat::kGsi || (input_ == InputFormat::kByContent && LooksLikeGsi(first_line));
  if (gsi) {
    reader_.emplace<GsiReader>(handler_, known_, !known_list_);
  } else if (known_list_) {
    reader_.emplace<KnownListReader>(handler_, known_, first_line.find(',') != std::string_view::npos);
  } else {
    reader_.emplace<RecordReader>(handler_);
  }
}

void InputReader::Feed(std::string_view bytes) {
  if (std::holds_alternative<std::monostate>(reader_)) {
    head_.append(bytes);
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
    const std::size_t start = CountBlanks(head_);
    Choose(std::string_view(head_).substr(start, head_.find_first_of("\r\n", start) - start));
    std::visit([&](auto& reader) { FeedTo(reader, head_); }, reader_);
  }
  std::visit([](auto& reader) { FinishOf(reader); }, reader_);
}

}  // namespace polar::station
