#pragma once
// The k-core by peeling at one threshold: the nodes left once every node of
// degree below k is removed, again and again, without the core numbers.
#include <cstdint>
#include <vector>

#include "graph/graph.h"

// keep[u] != 0 for the nodes of core number at least k in a graph whose every
// edge stands in the lists of both ends (every target below graph.size()).
// The k-core is unique, so the flags are the same at every thread count.
// Refuses, with the same messages, the sizes ComputeCoreNumbers refuses.
// Reports no progress.
std::vector<uint8_t> KCoreMembers(const Graph& graph, uint64_t k);
