#pragma once
// The graph held in two heap arrays: N + 1 offsets and all adjacency lists
// one after the other. Its builders (graph/build_from_pairs.h) fill them.
#include <memory>
#include <optional>
#include <vector>

#include "graph/graph.h"
#include "graph/heap_offsets.h"
#include "util/default_init_allocator.h"

class InMemoryGraph : public Graph {
 public:
  node_t size() const override { return static_cast<node_t>(NodesOf(offsets_, wide_offsets_)); }
  node_t degree(uint64_t i) const override {
    CheckNode(i);
    return static_cast<node_t>(ListOf(offsets_, wide_offsets_, targets_.data(), i).size());
  }
  Span<node_t> neighs(uint64_t i) const override {
    CheckNode(i);
    return ListOf(offsets_, wide_offsets_, targets_.data(), i);
  }
  Span<edge_t> offset_data() const override {
    return Span<edge_t>(offsets_.data(), offsets_.size());
  }
  Span<uint64_t> wide_offset_data() const override {
    return Span<uint64_t>(wide_offsets_.data(), wide_offsets_.size());
  }
  Span<node_t> edge_data() const override { return Span<node_t>(targets_.data(), targets_.size()); }
  bool ListsAreSymmetric() const override { return symmetric_; }
  const RecordCounts* record_counts() const override {
    return record_counts_ ? &*record_counts_ : nullptr;
  }
  std::shared_ptr<const IdMap> id_map() const override { return id_map_; }
  uint64_t HeldBytes() const override {
    return offsets_.size() * sizeof(edge_t) + wide_offsets_.size() * sizeof(uint64_t) +
           targets_.size() * sizeof(node_t);
  }

  // One of the two filled (graph/heap_offsets.h).
  std::vector<edge_t> offsets_;
  std::vector<uint64_t> wide_offsets_;
  // Its builders fill it in parallel right after sizing it.
  std::vector<node_t, DefaultInitAllocator<node_t>> targets_;
  bool symmetric_ = false;                     // set by the builder that lists each pair both ways
  std::optional<RecordCounts> record_counts_;  // set by the readers of records
  std::shared_ptr<const IdMap> id_map_;        // set by the readers of --compact and --names
};
