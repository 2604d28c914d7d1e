#pragma once
// Peeling by smallest remaining degree: the degeneracy order, the core value
// of every removal step and the k-core sizes derived from them.
#include <vector>

#include "graph/graph.h"

struct DegeneracyOrder {
  std::vector<node_t> order;        // the node removed at each step
  std::vector<node_t> core_values;  // the largest removal degree up to each step
};

// Peels a graph whose every edge stands in the lists of both ends, reporting
// "Degeneracy order" once per step. Each step takes the most recently added
// node of the smallest current degree. Refuses lists that cannot come from a
// simple undirected graph where they would otherwise index past its tables:
// a degree not below the node count, a target beyond the graph, and a
// neighbour listed more often than it lists back.
DegeneracyOrder ComputeDegeneracyOrder(const Graph& graph);

// Entry k is the number of steps whose core value is at least k, for k = 0 up
// to the degeneracy; empty for no steps.
std::vector<node_t> KCoreSizes(const std::vector<node_t>& core_values);
