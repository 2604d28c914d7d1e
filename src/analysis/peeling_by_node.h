#pragma once
// The sequential peel's results, indexed by step, turned into arrays indexed
// by node.
#include <vector>

#include "analysis/degeneracy_order.h"
#include "graph/graph.h"

// The core number of every node: node order[k] gets core_values[k]. The order
// must be a permutation of the nodes, as ComputeDegeneracyOrder's is.
std::vector<node_t> CoreNumbersOfNodes(const DegeneracyOrder& peeling);

// The step at which each node was removed: inverse[order[i]] = i. Refuses the
// first entry in order not below order.size(), "<node>: pp.first[i] <
// g->size()"; the entries must otherwise be distinct.
std::vector<node_t> InverseOrder(const std::vector<node_t>& order);
