#pragma once
// The adjacency lists as one flat array of entries: entry k, for k from 0 up
// to entries(), lies in the list of NodeOfEntry(k). The parallel kernels cut
// this array into ranges, which may start or end inside a list, so that one
// long list does not hold up the rest. Owns nothing.
#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "graph/graph.h"
#include "graph/with_offsets.h"
#include "util/span.h"

// Offset is the width of the graph's offsets (graph/with_offsets.h).
template <typename Offset>
class EntryListsOf {
 public:
  explicit EntryListsOf(const Graph& graph)
      : EntryListsOf(OffsetsOfWidth<Offset>(graph), graph.edge_data().data()) {}
  // The lists of n + 1 offsets, n = offsets.size() - 1.
  EntryListsOf(Span<Offset> offsets, const node_t* targets)
      : offsets_(offsets.data()), targets_(targets), nodes_(offsets.size() - 1) {
    if (offsets.empty()) throw std::logic_error("entry lists read at the wrong offset width");
  }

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
  const Offset* offsets_;
  const node_t* targets_;
  uint64_t nodes_;
};

// The nodes of entries met in ascending order from a first one: one binary
// search, then a step per list passed.
template <typename Offset>
class NodeCursorOf {
 public:
  NodeCursorOf(const EntryListsOf<Offset>& lists, uint64_t first)
      : lists_(lists), node_(first < lists.entries() ? lists.NodeOfEntry(first) : 0) {}

  // The node of entry k, k not below the entry asked for before.
  uint64_t NodeOf(uint64_t k) {
    while (k >= lists_.End(node_)) ++node_;
    return node_;
  }

 private:
  const EntryListsOf<Offset>& lists_;
  uint64_t node_;
};

template <typename Offset>
template <typename Visit>
void EntryListsOf<Offset>::ForEachEntry(uint64_t begin, uint64_t end, const Visit& visit) const {
  NodeCursorOf<Offset> cursor(*this, begin);
  for (uint64_t k = begin; k < end; ++k) visit(cursor.NodeOf(k), k, targets_[k]);
}
