#pragma once
// Peeling by smallest remaining degree: the degeneracy order, the core value
// of every removal step and the k-core sizes derived from them.
#include <vector>

#include "graph/graph.h"

struct DegeneracyOrder {
  std::vector<node_t> order;        // the node removed at each step
  std::vector<node_t> core_values;  // the largest removal degree up to each step
};

// Bytes per node of the peeling's arrays and the graph's offsets, which
// CheckNodeArraysFit asks for before either peel starts; the core numbers'
// arrays take no more.
constexpr uint64_t kPeelingBytesPerNode = 28;

// Peels a graph whose every edge stands in the lists of both ends, reporting
// "Degeneracy order" once per step. Each step takes the most recently added
// node of the smallest current degree. Refuses lists that cannot come from a
// simple undirected graph where they would otherwise index past its tables:
// a degree not below the node count, a target beyond the graph, and a
// neighbour listed more often than it lists back.
DegeneracyOrder ComputeDegeneracyOrder(const Graph& graph);

// Entry k is the number of values at least k, for k = 0 up to the largest;
// empty for no values. From the core values of the steps or the core numbers
// of the nodes alike: entry k is the size of the k-core.
std::vector<node_t> KCoreSizes(const std::vector<node_t>& core_values);
