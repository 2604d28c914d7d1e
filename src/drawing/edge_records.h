#pragma once
// The drawing records of a graph: one per adjacency entry.
#include <cstdint>
#include <vector>

#include "drawing/edge_info.h"
#include "graph/graph.h"

// For every node u in ascending order and every neighbour v in list order, the
// record (u, v, smaller colour position of u and v), with the reporter
// "Computing edge info positions", built in ranges on the threads. colors
// holds one entry per node; the first neighbour id not below size() or not
// above the one before it in its list, in list order, is refused after the
// records before it are counted (a mapped graph is used as stored).
std::vector<edge_info_t> BuildRecords(const Graph& graph, const std::vector<uint8_t>& colors);
