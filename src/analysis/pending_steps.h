#pragma once
// Steps owed to the counters of nodes, gathered per thread in a small table: a
// hub that most lists hold then takes an atomic step about once per thread and
// loop, not once per entry, and its counter does not bounce between caches.
#include <algorithm>
#include <cstdint>

#include "graph/graph.h"

class PendingSteps {
 public:
  PendingSteps() { std::fill_n(steps_, kSlots, node_t{0}); }

  // One more step owed to x; the node that held its slot is handed to apply
  // with its steps.
  template <typename Apply>
  void Add(node_t x, Apply&& apply) {
    const uint64_t slot = (x * uint64_t{0x9E3779B1} >> 20) % kSlots;
    if (steps_[slot] == 0) {
      ++held_;
    } else if (nodes_[slot] != x) {
      apply(nodes_[slot], steps_[slot]);
      steps_[slot] = 0;
    }
    nodes_[slot] = x;
    ++steps_[slot];
  }

  bool Empty() const { return held_ == 0; }

  // Hands every node still owed steps to apply, and empties the table; an
  // empty table is not scanned.
  template <typename Apply>
  void Drain(Apply&& apply) {
    for (uint64_t slot = 0; slot < kSlots && held_ != 0; ++slot) {
      if (steps_[slot] != 0) {
        apply(nodes_[slot], steps_[slot]);
        steps_[slot] = 0;
        --held_;
      }
    }
  }

 private:
  static constexpr uint64_t kSlots = 4096;
  node_t nodes_[kSlots];
  node_t steps_[kSlots];  // 0: the slot is free
  uint64_t held_ = 0;     // slots not free
};
