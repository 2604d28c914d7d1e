#pragma once
// The adjacency lists as one flat array of entries: entry k, for k from 0 up
// to entries(), lies in the list of NodeOfEntry(k). The parallel kernels cut
// this array into ranges, which may start or end inside a list, so that one
// long list does not hold up the rest. Owns nothing.
#include <algorithm>
#include <cstdint>

#include "graph/graph.h"
#include "util/span.h"

class EntryLists {
 public:
  explicit EntryLists(const Graph& graph)
      : offsets_(graph.offset_data().data()),
        targets_(graph.edge_data().data()),
        nodes_(graph.size()) {}

  uint64_t nodes() const { return nodes_; }
  uint64_t entries() const { return nodes_ == 0 ? 0 : offsets_[nodes_]; }
  uint64_t Begin(uint64_t u) const { return offsets_[u]; }
  uint64_t End(uint64_t u) const { return offsets_[u + 1]; }
  uint64_t Degree(uint64_t u) const { return offsets_[u + 1] - offsets_[u]; }
  node_t Target(uint64_t k) const { return targets_[k]; }
  Span<node_t> List(uint64_t u) const { return Span<node_t>(targets_ + offsets_[u], Degree(u)); }

  // The node whose list holds entry k (k below entries()), by binary search:
  // empty lists end where they start, so they hold no entry.
  uint64_t NodeOfEntry(uint64_t k) const {
    return std::upper_bound(offsets_, offsets_ + nodes_ + 1, k) - offsets_ - 1;
  }

  // visit(u, k, v) for the entries k of [begin, end), ascending, v being entry
  // k of node u's list.
  template <typename Visit>
  void ForEachEntry(uint64_t begin, uint64_t end, const Visit& visit) const;

 private:
  const edge_t* offsets_;
  const node_t* targets_;
  uint64_t nodes_;
};

// The nodes of entries met in ascending order from a first one: one binary
// search, then a step per list passed.
class NodeCursor {
 public:
  NodeCursor(const EntryLists& lists, uint64_t first)
      : lists_(lists), node_(first < lists.entries() ? lists.NodeOfEntry(first) : 0) {}

  // The node of entry k, k not below the entry asked for before.
  uint64_t NodeOf(uint64_t k) {
    while (k >= lists_.End(node_)) ++node_;
    return node_;
  }

 private:
  const EntryLists& lists_;
  uint64_t node_;
};

template <typename Visit>
void EntryLists::ForEachEntry(uint64_t begin, uint64_t end, const Visit& visit) const {
  NodeCursor cursor(*this, begin);
  for (uint64_t k = begin; k < end; ++k) visit(cursor.NodeOf(k), k, targets_[k]);
}
