#pragma once
// The lists of both ends of every edge, from lists that hold each edge once at
// its smaller end (as a bin file written by this tool does), or from any lists.
#include <memory>

#include "graph/graph.h"
#include "graph/in_memory_graph.h"

// Whether every list is strictly ascending and above its node, every target
// below the node count: each edge once, at its smaller end. One pass on the
// threads.
bool ListsAreOrientedAscending(const Graph& graph);

// Node u's list becomes the nodes listing u, ascending, then its own list:
// strictly ascending, each edge in the lists of both ends. The lists must be
// oriented and ascending (ListsAreOrientedAscending). One stable counting
// scatter of every entry to the list of the node it names, beside a copy of
// each list whole, the same at every thread count. Refuses more entries than
// a graph holds.
std::unique_ptr<InMemoryGraph> ListsBothWays(const Graph& oriented);

// The lists of both ends of every edge, with every node, from lists that hold
// an edge at one end or both, in any order: their entries relabelled by
// themselves ("Creating new edges") and sorted ("Cleaning adj lists"),
// repeats dropped.
std::unique_ptr<InMemoryGraph> SortedListsBothWays(const Graph& graph);
