#pragma once
// An estimate of how many distinct values a stream holds, from their 64-bit
// hashes, in 4 KiB whatever the count (HyperLogLog: each register keeps the
// longest run of leading zeros among the hashes it is given; about 1.6 %
// standard error). Threads may add at once: a register only grows, to the
// same maximum in any order, so the estimate depends on the values alone.
#include <atomic>
#include <cmath>
#include <cstdint>

class DistinctEstimate {
 public:
  // Takes one value's hash (a well-mixed one: every bit depends on the value).
  void Add(uint64_t hash) {
    std::atomic<uint8_t>& rank = ranks_[hash >> (64 - kIndexBits)];
    // One bit past the hash's rest, so that a rest of zeros has a rank too.
    const uint8_t seen = static_cast<uint8_t>(
        __builtin_clzll(hash << kIndexBits | uint64_t{1} << (kIndexBits - 1)) + 1);
    uint8_t held = rank.load(std::memory_order_relaxed);
    while (seen > held && !rank.compare_exchange_weak(held, seen, std::memory_order_relaxed)) {
    }
  }

  // The distinct values added so far, about.
  uint64_t Estimate() const {
    constexpr double kRegisters = kRegisterCount;
    double sum = 0;
    uint64_t zeros = 0;
    for (const std::atomic<uint8_t>& rank : ranks_) {
      const uint8_t r = rank.load(std::memory_order_relaxed);
      sum += std::ldexp(1.0, -r);
      zeros += r == 0;
    }
    const double alpha = 0.7213 / (1 + 1.079 / kRegisters);
    double estimate = alpha * kRegisters * kRegisters / sum;
    // Few values leave registers empty; their share counts them better.
    if (estimate <= 2.5 * kRegisters && zeros != 0)
      estimate = kRegisters * std::log(kRegisters / static_cast<double>(zeros));
    return static_cast<uint64_t>(std::llround(estimate));
  }

 private:
  static constexpr unsigned kIndexBits = 12;
  static constexpr uint64_t kRegisterCount = uint64_t{1} << kIndexBits;

  std::atomic<uint8_t> ranks_[kRegisterCount] = {};
};
