#pragma once
// The pipeline shared by the pair-list readers: the record rule (self-loops
// dropped, each edge oriented from its smaller end or stored both ways), the
// cleaning (sort, drop repeats) and the construction of an InMemoryGraph.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "graph/in_memory_graph.h"
#include "graph/pair_buffer.h"
#include "io/progress.h"

// Refuses an id that cannot be a node of a graph (its node count would not
// fit in 32 bits), naming the value.
[[noreturn]] void ThrowNodeIdTooLarge(uint64_t id);

inline void CheckNodeId(uint64_t id) {
  if (id > kMaxNodeId) ThrowNodeIdTooLarge(id);
}

// At most `records`, and no more records than the rest of the input can hold
// (every record takes at least 4 bytes, "1 2\n"); a modest number when the
// input size is unknown (a pipe, compressed input). Header counts only size
// reservations, so a list that needs more simply grows.
uint64_t CapByInputSize(uint64_t records);

// The lists of a graph of `nodes` nodes holding, for each pair (s, t), t in
// the list of s (and with `both_ways` s in the list of t too), every list
// ascending and repeats side by side. The pairs are consumed. Refuses more
// entries than a graph holds and node arrays that cannot fit in memory.
void BuildSortedLists(PairBuffer& pairs, bool both_ways, uint64_t nodes, InMemoryGraph& graph);
// Drops the repeats of sorted lists in place.
void DropRepeats(InMemoryGraph& graph);

// The graph of the pairs sorted by source, then target, with repeats dropped:
// the lists the construction from a sorted pair list gives, and its progress
// phases, after a cleaning phase of the given name that ticks twice (sorted,
// repeats dropped). With `both_ways` each pair (u, v) also stands for (v, u).
// max_id is the largest id in any pair (0 for none); the pairs are consumed.
std::unique_ptr<InMemoryGraph> BuildGraphFromPairs(PairBuffer& pairs, bool both_ways,
                                                   uint64_t max_id,
                                                   const std::string& cleaning_name);

class EdgeListBuilder {
 public:
  // Starts the "Reading edges" reporter.
  explicit EdgeListBuilder(int options);

  // Room for this many records; callers cap header counts by what the input
  // can hold.
  void Reserve(uint64_t records);

  // The record rule for one record, in file order.
  void Add(uint64_t u, uint64_t v) {
    CheckNodeId(u);
    CheckNodeId(v);
    if (u == v) return;
    if (u > max_id_) max_id_ = u;
    if (v > max_id_) max_id_ = v;
    const node_t a = static_cast<node_t>(u);
    const node_t b = static_cast<node_t>(v);
    // One pair a record: with BIDIRECTIONAL it stands for both directions.
    pairs_.push_back(a < b ? a : b, a < b ? b : a);
    reading_->tick();
  }

  // Prints the final "Reading edges" line; Build() does it when not done yet.
  void EndReading() { reading_.reset(); }

  // Cleans the pairs ("Cleaning adj lists": sorted, repeats dropped) and
  // builds the graph, with the progress phases of the construction from pairs.
  std::unique_ptr<Graph> Build();

 private:
  bool bidirectional_;
  uint64_t max_id_ = 0;  // the node count is max_id_ + 1
  PairBuffer pairs_;
  std::optional<ProgressReporter> reading_;
};
