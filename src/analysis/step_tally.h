#pragma once
// The steps one thread of a peel owes to nodes, counted in a table of its own
// with room for a given number of nodes: each entry costs a plain increment
// in the thread's cache, and each node one atomic step when the table is
// drained, however many entries named it since.
#include <cstdint>
#include <vector>

#include "graph/graph.h"

class StepTally {
 public:
  // Room for `nodes` distinct nodes (a power of two).
  explicit StepTally(uint64_t nodes) : slots_(2 * nodes, Slot{kFree, 0}), room_(nodes) {
    held_.reserve(nodes);
  }

  bool Empty() const { return held_.empty(); }
  bool Full() const { return held_.size() == room_; }

  // One more step owed to x; false, and nothing counted, when x is new and the
  // table is full.
  bool Add(node_t x) {
    const uint64_t mask = slots_.size() - 1;
    for (uint64_t at = (x * uint64_t{0x9E3779B1} >> 7) & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.node == x) {
        ++slot.steps;
        return true;
      }
      if (slot.node == kFree) {
        if (Full()) return false;
        slot = Slot{x, 1};
        held_.push_back(static_cast<node_t>(at));
        return true;
      }
    }
  }

  // Hands every node owed steps to apply with its steps, and empties the table.
  template <typename Apply>
  void Drain(Apply&& apply) {
    for (const node_t at : held_) {
      apply(slots_[at].node, slots_[at].steps);
      slots_[at] = Slot{kFree, 0};
    }
    held_.clear();
  }

 private:
  static constexpr node_t kFree = 0xFFFFFFFF;  // no node has this id
  struct Slot {
    node_t node;
    node_t steps;
  };
  std::vector<Slot> slots_;   // open addressing, at most half of them held
  std::vector<node_t> held_;  // the slots held, in the order taken
  uint64_t room_;
};
