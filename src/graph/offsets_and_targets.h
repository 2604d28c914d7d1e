#pragma once
// Lists held as a heap array of N + 1 offsets beside targets that lie
// elsewhere, in a mapped file: the accessors shared by the graphs read in
// place and the graph merged from sorted runs on disk.
#include <vector>

#include "graph/graph.h"
#include "graph/heap_offsets.h"
#include "util/default_init_allocator.h"

class OffsetsAndTargets : public Graph {
 public:
  node_t size() const override { return static_cast<node_t>(NodesOf(offsets_, wide_offsets_)); }
  node_t degree(uint64_t i) const override {
    CheckNode(i);
    return static_cast<node_t>(ListOf(offsets_, wide_offsets_, targets_, i).size());
  }
  Span<node_t> neighs(uint64_t i) const override {
    CheckNode(i);
    return ListOf(offsets_, wide_offsets_, targets_, i);
  }
  Span<edge_t> offset_data() const override {
    return Span<edge_t>(offsets_.data(), offsets_.size());
  }
  Span<uint64_t> wide_offset_data() const override {
    return Span<uint64_t>(wide_offsets_.data(), wide_offsets_.size());
  }
  Span<node_t> edge_data() const override {
    return Span<node_t>(targets_, wide_offsets_.empty() ? offsets_.back() : wide_offsets_.back());
  }
  // The targets' pages are the file's: only the offsets count.
  uint64_t HeldBytes() const override {
    return offsets_.size() * sizeof(edge_t) + wide_offsets_.size() * sizeof(uint64_t);
  }

 protected:
  // One of the two filled (graph/heap_offsets.h), sized N + 1, before any
  // accessor is called.
  std::vector<edge_t, DefaultInitAllocator<edge_t>> offsets_;
  std::vector<uint64_t, DefaultInitAllocator<uint64_t>> wide_offsets_;
  const node_t* targets_ = nullptr;
};
