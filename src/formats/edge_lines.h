#pragma once
// The edge section shared by the el, nde and oly writers: one line
// "smaller larger\n" per undirected edge, by the smaller end ascending, then in
// list order, reported as "Outputting edges" with a tick per line. Chunks of
// the lists are formatted on every thread and written in order.
#include <cstdint>

#include "graph/graph.h"

// The text one thread formats at a time: a bound on each thread's buffer.
constexpr uint64_t kChunkTextBytes = uint64_t{512} << 10;
// "4294967294 4294967295\n": both ends at their longest.
constexpr uint64_t kLongestEdgeLine = 22;

void WriteEdgeLines(const Graph& graph);

// The undirected edges, each once, as ForEachEdgeOnce visits them, counted on
// every thread and reported as "Counting edges" with a tick per edge.
uint64_t CountEdgesOnce(const Graph& graph);

// Refuses lists that name a node not below the node count, the first such
// entry in list order, before a writer opens its output: "Neighbour out of
// range: node 0 lists 9, but the graph has 2 nodes". A mapped graph's targets
// are used as stored.
void CheckTargetsInRange(const Graph& graph);
// That refusal for entry k of the flat target array.
[[noreturn]] void ThrowTargetOutOfRange(const Graph& graph, uint64_t k);
