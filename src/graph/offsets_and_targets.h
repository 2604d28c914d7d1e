#pragma once
// Lists held as a heap array of N + 1 offsets beside targets that lie
// elsewhere, in a mapped file: the accessors shared by the graphs read in
// place and the graph merged from sorted runs on disk.
#include <vector>

#include "graph/graph.h"
#include "util/default_init_allocator.h"

class OffsetsAndTargets : public Graph {
 public:
  node_t size() const override { return static_cast<node_t>(offsets_.size() - 1); }
  node_t degree(uint64_t i) const override {
    CheckNode(i);
    return offsets_[i + 1] - offsets_[i];
  }
  Span<node_t> neighs(uint64_t i) const override {
    CheckNode(i);
    return Span<node_t>(targets_ + offsets_[i], offsets_[i + 1] - offsets_[i]);
  }
  Span<edge_t> offset_data() const override {
    return Span<edge_t>(offsets_.data(), offsets_.size());
  }
  Span<node_t> edge_data() const override { return Span<node_t>(targets_, offsets_.back()); }
  // The targets' pages are the file's: only the offsets count.
  uint64_t HeldBytes() const override { return offsets_.size() * sizeof(edge_t); }

 protected:
  // Filled, sized N + 1, before any accessor is called.
  std::vector<edge_t, DefaultInitAllocator<edge_t>> offsets_;
  const node_t* targets_ = nullptr;
};
