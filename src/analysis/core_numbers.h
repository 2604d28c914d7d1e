#pragma once
// The core number of every node, by parallel peeling by levels: the degeneracy
// and the k-core sizes without the order of the sequential peel.
#include <vector>

#include "graph/graph.h"

// The core number of each node of a graph whose every edge stands in the lists
// of both ends: the core value of its removal step in ComputeDegeneracyOrder,
// so that KCoreSizes gives the same sizes from either. Reports "Degeneracy
// order" once per node removed, and refuses what ComputeDegeneracyOrder
// refuses, with its message and its progress lines.
std::vector<node_t> ComputeCoreNumbers(const Graph& graph);
