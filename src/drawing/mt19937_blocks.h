#pragma once
// The 32-bit Mersenne twister MT19937, output for output the stream of
// std::mt19937 from the same seed, with its state twisted and tempered 624
// words at a time in plain loops that the compiler vectorises: the layout
// draws its whole stream on one thread, and the library's engine takes
// about seven times as long a word.
#include <cstdint>

class Mt19937Blocks {
 public:
  explicit Mt19937Blocks(uint32_t seed) {
    state_[0] = seed;
    for (uint32_t k = 1; k < kWords; ++k)
      state_[k] = 1812433253u * (state_[k - 1] ^ (state_[k - 1] >> 30)) + k;
  }

  uint32_t operator()() {
    if (next_ == kWords) Refill();
    return words_[next_++];
  }

 private:
  static constexpr uint32_t kWords = 624;
  static constexpr uint32_t kShift = 397;

  // The new word at k from the old words at k and k + 1 and the one kShift on.
  static uint32_t Twist(uint32_t word, uint32_t following, uint32_t shifted) {
    const uint32_t y = (word & 0x80000000u) | (following & 0x7fffffffu);
    return shifted ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
  }

  // Each loop reads only words it has not yet replaced, or replaced at least
  // kWords - kShift words before, so its steps are independent in blocks.
  void Refill() {
    for (uint32_t k = 0; k < kWords - kShift; ++k)
      state_[k] = Twist(state_[k], state_[k + 1], state_[k + kShift]);
    for (uint32_t k = kWords - kShift; k < kWords - 1; ++k)
      state_[k] = Twist(state_[k], state_[k + 1], state_[k + kShift - kWords]);
    state_[kWords - 1] = Twist(state_[kWords - 1], state_[0], state_[kShift - 1]);
    for (uint32_t k = 0; k < kWords; ++k) {
      uint32_t y = state_[k];
      y ^= y >> 11;
      y ^= (y << 7) & 0x9d2c5680u;
      y ^= (y << 15) & 0xefc60000u;
      y ^= y >> 18;
      words_[k] = y;
    }
    next_ = 0;
  }

  uint32_t state_[kWords];
  uint32_t words_[kWords];
  uint32_t next_ = kWords;
};
