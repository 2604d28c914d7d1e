#pragma once
// The buckets of the sequential peel by smallest degree: for each degree up to
// a last one, the not yet removed nodes of that current degree as a growable
// array (appended at the back, taken from the back, an entry removed by moving
// the back entry into its slot), which is what fixes the order of the peel.
#include <cstdint>
#include <vector>

#include "graph/graph.h"
#include "util/huge_pages.h"

// Each degree's array is a chain of blocks of 2^shift slots in one pool; all
// but the back block of a chain are full, so the pool needs at most one
// partial block per degree present. A node keeps its degree and its slot side
// by side, and a removed node one bit, so that the check of a neighbour
// already removed reads a table that stays in cache. The peel visits the
// neighbours in no useful order, which makes every other access a cache miss:
// a neighbour that moves costs its place and its slot, while the back entry
// and the block ends that it meets are those of the buckets in use.
class DegreeBuckets {
 public:
  // Every node of the graph in the bucket of its degree, in id order, or in
  // none with its degree alone when that is above `last`; `entries` at least
  // the sum of the degrees, blocks of 2^shift slots for a shift of 0 to 4.
  DegreeBuckets(const Graph& graph, node_t last, uint64_t entries, unsigned shift);

  // The largest shift up to 4 whose pool has 32-bit slot indices: smaller only
  // for a node count within a few blocks per degree of 2^32.
  static unsigned BlockShift(node_t nodes, node_t last, uint64_t entries);
  // What the constructor allocates.
  static uint64_t Bytes(node_t nodes, node_t last, uint64_t entries, unsigned shift);

  node_t Last() const { return last_; }
  bool Empty(node_t d) const { return back_[d] == kNoSlot; }
  bool Removed(node_t x) const { return removed_[x / 64] >> (x % 64) & 1; }
  node_t Degree(node_t x) const { return places_.data()[x].degree; }

  // The back entry of bucket d, which must not be empty.
  node_t Back(node_t d) const { return slots_.data()[back_[d]]; }

  // The back entry of bucket d, which must not be empty, taken out and marked
  // removed.
  node_t TakeBack(node_t d) {
    const node_t x = slots_.data()[back_[d]];
    Shrink(d);
    removed_[x / 64] |= uint64_t{1} << (x % 64);
    return x;
  }

  // One neighbour fewer for x, of degree d > 0 and not removed: from bucket d
  // to the back of bucket d - 1, where either is up to `last`.
  void Lower(node_t x, node_t d) {
    Place* places = places_.data();
    if (d > last_ + 1) {
      places[x].degree = d - 1;
      return;
    }
    if (d <= last_) {
      node_t* slots = slots_.data();
      const node_t back = slots[back_[d]];
      Shrink(d);
      if (back != x) {
        const node_t slot = places[x].slot;
        slots[slot] = back;
        places[back].slot = slot;
      }
    }
    const node_t slot = Grow(d - 1);
    slots_.data()[slot] = x;
    places[x] = Place{d - 1, slot};
  }

  // The place of x on its way into the cache.
  void Prefetch(node_t x) const { __builtin_prefetch(&places_.data()[x]); }

 private:
  static constexpr node_t kNoSlot = 0xFFFFFFFF;
  struct Place {
    node_t degree;  // current degree
    node_t slot;    // where it stands in the pool, while in a bucket
  };

  // Bucket d, not empty, without its back entry.
  void Shrink(node_t d) {
    const node_t slot = back_[d];
    if ((slot & mask_) != 0) {
      back_[d] = slot - 1;
      return;
    }
    const node_t block = slot >> shift_;
    const node_t before = link_[block];
    back_[d] = before == kNoSlot ? kNoSlot : ((before << shift_) | mask_);
    link_[block] = free_;
    free_ = block;
  }

  // The slot of a new back entry of bucket d.
  node_t Grow(node_t d) {
    const node_t slot = back_[d];
    if (slot != kNoSlot && ((slot + 1) & mask_) != 0) return back_[d] = slot + 1;
    const node_t block = free_;
    free_ = link_[block];
    link_[block] = slot == kNoSlot ? kNoSlot : slot >> shift_;
    return back_[d] = block << shift_;
  }

  unsigned shift_;
  node_t mask_;
  node_t last_;
  HugePageArray<Place> places_;
  HugePageArray<node_t> slots_;
  std::vector<node_t> link_;       // per block: the block before in its chain, or the next free one
  std::vector<node_t> back_;       // per degree: the slot of the back entry
  std::vector<uint64_t> removed_;  // a bit per node
  node_t free_ = kNoSlot;          // the first free block
};
