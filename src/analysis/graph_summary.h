#pragma once
// The size of a graph, over each undirected edge once (at its smaller end, as
// ForEachEdgeOnce visits it), whether the lists hold it at one end or both.
#include <cstdint>
#include <vector>

#include "graph/graph.h"

struct GraphSummary {
  uint64_t nodes = 0;
  uint64_t edges = 0;
  uint64_t isolated = 0;    // nodes of degree 0
  uint64_t with_edges = 0;  // nodes of degree above 0: those the edges name
  uint64_t max_degree = 0;
  // Element d: the nodes of degree d, for every d up to max_degree; empty
  // unless asked for.
  std::vector<uint64_t> degree_counts;
};

// Refuses, with CheckNeighbour's message, the first entry in list order that
// lies above its node and beyond the graph (lists read in place are not
// checked by their reader). With `degree_counts`, also the nodes of each degree.
GraphSummary SummarizeGraph(const Graph& graph, bool degree_counts = false);
