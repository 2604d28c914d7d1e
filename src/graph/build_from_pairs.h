#pragma once
// Graph building from a list of pairs: a radix sort makes every list
// ascending, and repeats are dropped. Shared by the pair-list readers, the
// nde reader and permute.
#include <cstdint>
#include <memory>
#include <string>

#include "graph/in_memory_graph.h"
#include "graph/pair_buffer.h"

// The lists of a graph of `nodes` nodes holding, for each pair (s, t), t in
// the list of s (and with `both_ways` s in the list of t too), every list
// strictly ascending (repeats dropped), with 64-bit offsets for more entries
// than NarrowEntryLimit(). The pairs are consumed. Refuses node arrays that
// cannot fit in memory.
void BuildDistinctLists(PairBuffer& pairs, bool both_ways, uint64_t nodes, InMemoryGraph& graph);

// The graph of the pairs sorted by source, then target, with repeats dropped:
// the lists the construction from a sorted pair list gives, and its progress
// phases, after a cleaning phase of the given name that ticks twice (sorted,
// repeats dropped). With `both_ways` each pair (u, v) also stands for (v, u).
// max_id is the largest id in any pair (0 for none); the pairs are consumed.
std::unique_ptr<InMemoryGraph> BuildGraphFromPairs(PairBuffer& pairs, bool both_ways,
                                                   uint64_t max_id,
                                                   const std::string& cleaning_name);
// The same for a graph of exactly `nodes` nodes (a count that a header gives,
// which may be 0); every end of a pair must be below it.
std::unique_ptr<InMemoryGraph> BuildGraphOfNodes(PairBuffer& pairs, bool both_ways, uint64_t nodes,
                                                 const std::string& cleaning_name);

// Whether BuildDistinctLists would find room for the lists of `pairs` pairs.
bool ListsFitInMemory(uint64_t pairs, bool both_ways, uint64_t nodes);

// The construction phases that follow the cleaning once the lists are
// complete, each reporting what it covers: "Computing maximum node" and
// "Copying edges" the entries, "Computing degrees" the nodes.
void ReportConstruction(uint64_t entries, uint64_t nodes);
