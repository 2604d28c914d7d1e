#pragma once
// The adjacency lists as one flat array of entries, cut into chunks of at most
// a given number of entries for the parallel writers and counting passes. A
// chunk may start or end inside a list, so that one long list does not hold
// up the rest; walking a chunk visits its entries in list order.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "graph/entry_lists.h"
#include "graph/graph.h"
#include "util/parallel.h"

// Items of a parallel pass per chunk: at most `most`, small enough for a few
// chunks a thread, large enough to cost nothing.
inline uint64_t ItemsPerChunk(uint64_t items, uint64_t most) {
  const uint64_t share = items / (uint64_t{ThreadCount()} * 8) + 1;
  return std::min(most, std::max<uint64_t>(share, 4096));
}

class ListChunks {
 public:
  // Chunks of at most `most_entries` entries.
  ListChunks(const Graph& graph, uint64_t most_entries)
      : nodes_(graph.size()),
        entries_(graph.edge_data().size()),
        per_chunk_(ItemsPerChunk(entries_, most_entries)) {
    if (graph.HasWideOffsets())
      wide_lists_.emplace(graph);
    else
      lists_.emplace(graph);
  }

  uint64_t count() const { return (entries_ + per_chunk_ - 1) / per_chunk_; }
  uint64_t entries() const { return entries_; }
  uint64_t nodes() const { return nodes_; }
  uint64_t begin(uint64_t chunk) const { return chunk * per_chunk_; }
  uint64_t end(uint64_t chunk) const { return std::min(entries_, (chunk + 1) * per_chunk_); }

  // visit(i, k, v) for the entries k of the chunk, v being entry k of node
  // i's list, by k ascending. The offsets' width is chosen once a chunk.
  template <typename Visit>
  void ForEachEntry(uint64_t chunk, Visit&& visit) const {
    if (wide_lists_)
      wide_lists_->ForEachEntry(begin(chunk), end(chunk), visit);
    else
      lists_->ForEachEntry(begin(chunk), end(chunk), visit);
  }

  // visit(i, v) for the entries of the chunk with i < v, in order: the
  // chunk's part of ForEachEdgeOnce.
  template <typename Visit>
  void ForEachEdgeOnce(uint64_t chunk, Visit&& visit) const {
    ForEachEntry(chunk, [&](uint64_t i, uint64_t, node_t v) {
      if (i < v) visit(i, v);
    });
  }

 private:
  std::optional<EntryListsOf<edge_t>> lists_;  // one of the two
  std::optional<EntryListsOf<uint64_t>> wide_lists_;
  uint64_t nodes_;
  uint64_t entries_;
  uint64_t per_chunk_;
};
