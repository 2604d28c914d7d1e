#pragma once
// The drawing records of a graph: one per adjacency entry.
#include <cstdint>
#include <vector>

#include "drawing/edge_info.h"
#include "graph/graph.h"

// For every node u in ascending order and every neighbour v in list order, the
// record (u, v, smaller colour position of u and v), with the reporter
// "Computing edge info positions". colors holds one entry per node; a
// neighbour id not below size() is refused (a mapped graph is used as stored).
std::vector<edge_info_t> BuildRecords(const Graph& graph, const std::vector<uint8_t>& colors);
