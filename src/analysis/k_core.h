#pragma once
// The k-core by peeling at one threshold: the nodes left once every node of
// degree below k is removed, again and again, without the core numbers.
#include <cstdint>
#include <vector>

#include "graph/graph.h"
#include "io/progress.h"

// keep[u] != 0 for the nodes of core number at least k in a graph whose every
// edge stands in the lists of both ends (every target below graph.size()).
// The k-core is unique, so the flags are the same at every thread count.
// Refuses, with the same messages, the sizes ComputeCoreNumbers refuses.
// Advances `progress` (if given) once per node, as each is removed or, at the
// end, kept: the lines of ComputeCoreNumbers' "Degeneracy order".
std::vector<uint8_t> KCoreMembers(const Graph& graph, uint64_t k,
                                  ProgressReporter* progress = nullptr);

// The degeneracy (the largest j whose j-core has a node; 0 without nodes) of
// a graph such as KCoreMembers takes whose k-core is empty: a binary search
// for j below k, a threshold peel a step, reporting no progress.
uint64_t DegeneracyBelow(const Graph& graph, uint64_t k);
