#pragma once
// The drawing records of a graph: one per adjacency entry.
#include <cstdint>
#include <vector>

#include "drawing/edge_info.h"
#include "graph/graph.h"
#include "util/default_init_allocator.h"

// Left unset when made, so that the threads that fill the records also
// fault their pages in, side by side.
using EdgeRecords = std::vector<edge_info_t, DefaultInitAllocator<edge_info_t>>;

// For every node u in ascending order and every neighbour v in list order, the
// record (u, v, smaller colour position of u and v), with the reporter
// "Computing edge info positions", built in ranges on the threads. colors
// holds one entry per node; the first neighbour id not below size() or not
// above the one before it in its list, in list order, is refused after the
// records before it are counted (a mapped graph is used as stored). Records
// beyond the entries of the lists, if the graph holds more edges, are zeros.
EdgeRecords BuildRecords(const Graph& graph, const std::vector<uint8_t>& colors);
