#pragma once
// Connected components of the undirected graph, over each edge once
// (ForEachEdgeOnce), whether the lists hold it at one end or both.
#include <cstdint>
#include <vector>

#include "graph/graph.h"

// Every node's component, named by its smallest node id: the same array at
// every thread count. Reports "Connected components" with a tick per node.
// Refuses, with CheckNeighbour's message, the first entry in list order
// beyond the graph (lists read in place are not checked by their reader).
std::vector<node_t> ComponentIds(const Graph& graph);

struct ComponentSummary {
  uint64_t components = 0;
  uint64_t largest = 0;        // nodes of the largest component
  uint64_t largest_edges = 0;  // its edges
  uint64_t isolated = 0;       // components of one node: the nodes of degree 0
  uint64_t with_edges = 0;     // components of two nodes or more
};

// The sizes of the components of `component`, ComponentIds(graph). Of equally
// large components the largest is the one of the smallest name, whose edges
// are counted.
ComponentSummary SummarizeComponents(const Graph& graph, const std::vector<node_t>& component);
