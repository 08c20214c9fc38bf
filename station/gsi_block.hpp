// One GSI block's words as taken: the words this program reads, by their index, and the first
// fault met in the block.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "station/gsi_words.hpp"

namespace polar::station {

// The word indices the GSI reader takes; every other word is checked for its shape only.
inline constexpr int kPointId = 11;
inline constexpr int kStationId = 16;
inline constexpr int kHorizontal = 21;
inline constexpr int kZenith = 22;
inline constexpr int kOrientation = 25;  // the instrument's own orientation, in a station block
inline constexpr int kSlope = 31;
inline constexpr int kHorizontalDistance = 32;
inline constexpr int kCode = 41;
inline constexpr int kCodeInfo = 42;
inline constexpr int kPointCode = 71;  // a sight's own code
inline constexpr int kTargetEasting = 81;
inline constexpr int kTargetNorthing = 82;
inline constexpr int kPointHeight = 83;  // a known point's height, in a coordinate block
inline constexpr int kStationEasting = 84;
inline constexpr int kStationNorthing = 85;
inline constexpr int kStationHeight = 86;
inline constexpr int kTargetHeight = 87;      // the target's height above its point
inline constexpr int kInstrumentHeight = 88;  // the instrument's above the station
inline constexpr std::array kTaken = {kPointId,      kStationId,       kHorizontal,         kZenith,
                                      kOrientation,  kSlope,           kHorizontalDistance, kCode,
                                      kCodeInfo,     kPointCode,       kTargetEasting,      kTargetNorthing,
                                      kPointHeight,  kStationEasting,  kStationNorthing,    kStationHeight,
                                      kTargetHeight, kInstrumentHeight};

// The place of each word index (2 or 3 digits) in kTaken, or kNotTaken.
inline constexpr std::uint8_t kNotTaken = 0xFF;
inline constexpr std::size_t kIndices = 1000;
inline constexpr auto kTakenPlace = [] {
  std::array<std::uint8_t, kIndices> places{};
  places.fill(kNotTaken);
  for (std::size_t i = 0; i < kTaken.size(); ++i)
    places[static_cast<std::size_t>(kTaken[i])] = static_cast<std::uint8_t>(i);
  return places;
}();

// A block's words as taken: by index, those this reader reads; the first fault met.
class GsiBlock {
 public:
  // Takes the words of `text`, a block without its leading * (GSI-16), with `data_length` data
  // characters a word.
  GsiBlock(std::string_view text, std::size_t data_length);

  [[nodiscard]] bool Has(int index) const {
    const std::uint8_t at = Place(index);
    return at != kNotTaken && present_[at];
  }
  [[nodiscard]] const GsiWord& Word(int index) const {
    static constexpr GsiWord kNone{};
    const std::uint8_t at = Place(index);
    return present_[at] ? words_[at].word : kNone;
  }
  [[nodiscard]] const std::optional<Reason>& Fault() const { return fault_; }
  void Fault(const Reason& reason) {
    if (!fault_) fault_ = reason;
  }

  // Reads a word's value: true, or false with the fault noted.
  bool Angle(int index, GsiAngle& angle) {
    return Whole(index) && Read(index, ReadGsiAngle(Word(index), angle, reason_));
  }
  bool Length(int index, double& metres) {
    return Whole(index) && Read(index, ReadGsiLength(Word(index), metres, reason_));
  }

 private:
  // An index of kTaken, or of 2 or 3 digits.
  static std::uint8_t Place(int index) { return kTakenPlace[static_cast<std::size_t>(index)]; }
  GsiWord* Slot(int index) {
    const std::uint8_t at = Place(index);
    return at == kNotTaken ? nullptr : &words_[at].word;
  }
  // A word present, its value to come; or, of a word not of a word's shape, none (index 0), unless
  // the block gave one of its index before.
  void Mark(int index, const GsiWord& word = {}) {
    const std::uint8_t at = Place(index);
    if (at == kNotTaken) return;
    if (!present_[at]) words_[at].word = word;
    present_[at] = true;
  }
  bool Read(int index, bool read) {
    if (!read) Fault({Cause::kBadWordValue, {{"word", std::to_string(index)}}, reason_});
    return read;
  }
  // A word present but not of a word's shape (its fault already noted) has no value to read.
  [[nodiscard]] bool Whole(int index) const { return Word(index).index == index; }

  // Written where they are marked present, and read only then: the rest is left unwritten, as a
  // block of a sight holds 4 of the 18.
  union WordPlace {
    GsiWord word;
    WordPlace() {}
  };
  std::array<WordPlace, kTaken.size()> words_;
  std::array<bool, kTaken.size()> present_{};
  std::optional<Reason> fault_;
  Reason reason_;
};

}  // namespace polar::station
