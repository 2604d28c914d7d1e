#pragma once
// The subgraph induced by a set of nodes: the nodes kept, renumbered densely
// in ascending old id, and every edge between two of them.
#include <cstdint>
#include <memory>
#include <vector>

#include "graph/graph.h"
#include "graph/in_memory_graph.h"

struct InducedSubgraph {
  std::unique_ptr<InMemoryGraph> graph;
  std::vector<node_t> old_ids;  // new node j was node old_ids[j], ascending
};

// The nodes i with keep[i] != 0 (keep holds graph.size() flags) and the edges
// ForEachEdgeOnce visits between two of them, each in the list of its smaller
// new end, in the order of the old list: ascending lists stay ascending.
// Every target must be below graph.size() (checked by the caller). Kept
// nodes are counted, then their new lists written in one pass over blocks of
// nodes, each block's where its old entries lie in an array as long as the
// entries, and moved into place by running sums; each pass on the threads, the
// result the same at every thread count.
InducedSubgraph BuildInducedSubgraph(const Graph& graph, const std::vector<uint8_t>& keep);
