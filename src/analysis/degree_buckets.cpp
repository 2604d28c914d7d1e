#include "analysis/degree_buckets.h"

#include <algorithm>
#include <cmath>

namespace {

// A bound on how many degrees up to `last` the nodes in buckets hold at once:
// k different ones sum to at least 0 + 1 + ... + (k - 1), and the degrees
// never sum to more than the entries of the lists.
uint64_t DistinctDegrees(node_t nodes, node_t last, uint64_t entries) {
  uint64_t k = static_cast<uint64_t>(std::sqrt(2.0 * static_cast<double>(entries))) + 2;
  while (k * (k - 1) / 2 > entries) --k;
  return std::min({k, uint64_t{last} + 1, uint64_t{nodes}});
}

// Blocks enough for `nodes` entries in chains of that many degrees: each
// chain rounds up its back block alone.
uint64_t PoolBlocks(node_t nodes, node_t last, uint64_t entries, unsigned shift) {
  const uint64_t chains = DistinctDegrees(nodes, last, entries);
  return (uint64_t{nodes} + chains * ((uint64_t{1} << shift) - 1)) >> shift;
}

}  // namespace

unsigned DegreeBuckets::BlockShift(node_t nodes, node_t last, uint64_t entries) {
  unsigned shift = 4;  // 16 slots: a block is one cache line
  while (shift > 0 && (PoolBlocks(nodes, last, entries, shift) << shift) > kNoSlot) --shift;
  return shift;
}

uint64_t DegreeBuckets::Bytes(node_t nodes, node_t last, uint64_t entries, unsigned shift) {
  const uint64_t blocks = PoolBlocks(nodes, last, entries, shift);
  return uint64_t{nodes} * sizeof(Place) + (blocks << shift) * sizeof(node_t) +
         blocks * sizeof(node_t) + (uint64_t{last} + 1) * sizeof(node_t) +
         (uint64_t{nodes} + 63) / 64 * sizeof(uint64_t);
}

DegreeBuckets::DegreeBuckets(const Graph& graph, node_t last, uint64_t entries, unsigned shift)
    : shift_(shift),
      mask_((node_t{1} << shift) - 1),
      last_(last),
      places_(graph.size()),
      slots_(PoolBlocks(graph.size(), last, entries, shift) << shift),
      link_(PoolBlocks(graph.size(), last, entries, shift)),
      back_(uint64_t{last} + 1, 0),
      removed_((uint64_t{graph.size()} + 63) / 64, 0) {
  const node_t n = graph.size();
  Place* places = places_.data();
  // back_ holds the size of each bucket, then the slot of its back entry as
  // it fills up (one below its first slot, modulo 2^32, while it is empty).
  for (node_t i = 0; i < n; ++i) {
    const node_t d = graph.degree(i);
    places[i] = Place{d, kNoSlot};
    if (d <= last) ++back_[d];
  }
  uint64_t block = 0;
  for (uint64_t d = 0; d <= last; ++d) {
    const uint64_t size = back_[d];
    const uint64_t blocks = (size + mask_) >> shift;
    for (uint64_t b = 0; b < blocks; ++b)
      link_[block + b] = b == 0 ? kNoSlot : static_cast<node_t>(block + b - 1);
    back_[d] = size == 0 ? kNoSlot : static_cast<node_t>((block << shift) - 1);
    block += blocks;
  }
  node_t* slots = slots_.data();
  for (node_t i = 0; i < n; ++i) {
    const node_t d = places[i].degree;
    if (d > last) continue;
    const node_t slot = ++back_[d];
    slots[slot] = i;
    places[i].slot = slot;
  }
  // The blocks left over, each linked to the next.
  for (uint64_t b = block; b < link_.size(); ++b)
    link_[b] = b + 1 < link_.size() ? static_cast<node_t>(b + 1) : kNoSlot;
  if (block < link_.size()) free_ = static_cast<node_t>(block);
}
