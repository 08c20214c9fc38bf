// A natural number of fixed capacity in 64-bit limbs: the big integers of the reader's exact
// decision (numtext/halfway_decision.cpp).
#pragma once

#include <cstdint>

#include "rtl/bits.hpp"

namespace polar {

// Least significant limb first. The largest one made is about 2,600 bits: the halfway point times
// 5^1091 (the deepest scale of a value not known to round to zero: 10^-324 written with 768
// digits), or the kept digits, below 10^768, shifted by no more than the two sides' difference.
class BigNatural {
 public:
  static constexpr int kLimbs = 44;

  explicit BigNatural(std::uint64_t v) {
    limbs_[0] = v;
    size_ = v != 0 ? 1 : 0;
  }

  // this = this * factor + addend.
  void MultiplyAdd(std::uint64_t factor, std::uint64_t addend) {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const UInt128 t = UInt128{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    if (carry != 0) limbs_[size_++] = carry;
  }

  void MultiplyByPowerOfFive(std::int64_t k) {
    constexpr std::uint64_t kFiveTo27 = 7450580596923828125ULL;  // the largest power of 5 in 63 bits
    for (; k >= 27; k -= 27) MultiplyAdd(kFiveTo27, 0);
    std::uint64_t rest = 1;
    for (; k > 0; --k) rest *= 5;
    MultiplyAdd(rest, 0);
  }

  void ShiftLeft(std::int64_t bits) {
    if (size_ == 0) return;
    const int words = static_cast<int>(bits / 64);
    const int rest = static_cast<int>(bits % 64);
    limbs_[size_ + words] = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      if (rest != 0) limbs_[i + words + 1] |= limbs_[i] >> (64 - rest);
      limbs_[i + words] = limbs_[i] << rest;
    }
    for (int i = 0; i < words; ++i) limbs_[i] = 0;
    size_ += words + 1;
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  friend int Compare(const BigNatural& a, const BigNatural& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  std::uint64_t limbs_[kLimbs];  // the first size_ are the number; the rest are not read
  int size_;
};

}  // namespace polar
