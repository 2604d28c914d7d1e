#pragma once
// Relabelling a graph by a label per node: every stored edge becomes the pair
// of its ends' labels, the input of BuildGraphFromPairs.
#include <cstdint>
#include <string>

#include "graph/graph.h"
#include "graph/pair_buffer.h"
#include "util/grains.h"
#include "util/span.h"

// Appends to pairs, at the place of each stored entry (k - offsets[0]), the
// pair (smaller label, larger label) of its two ends, where node i has label
// labels[i]; returns the largest label used, 0 for a graph without entries.
// Reports "Creating new edges" once per entry relabelled. Label is node_t or
// uint64_t. Refuses, before any progress, fewer labels than nodes
// ("Permutation too short: ..."); then, at the first failing entry in list
// order and after the ticks of the entries before it, a 64-bit label above
// kMaxNodeId ("Label too large: ...") and a neighbour not below the node count
// (CheckNeighbour's message). Ranges of range_length entries run in parallel;
// the result, messages and progress lines do not depend on the thread count.
// "Permutation too short: 3 labels for 5 nodes", the refusal of fewer labels
// than nodes.
std::string PermutationTooShort(uint64_t labels, uint64_t nodes);

template <typename Label>
uint64_t RelabelEdges(const Graph& graph, Span<Label> labels, PairBuffer& pairs,
                      uint64_t range_length = grain::kRelabelEntries);
