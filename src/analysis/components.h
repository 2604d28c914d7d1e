#pragma once
// Connected components of the undirected graph, over each edge once
// (ForEachEdgeOnce), whether the lists hold it at one end or both.
#include <vector>

#include "graph/graph.h"

// Every node's component, named by its smallest node id: the same array at
// every thread count.
std::vector<node_t> ComponentIds(const Graph& graph);
