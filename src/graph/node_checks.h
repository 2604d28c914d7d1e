#pragma once
// The checks of ids and sizes against what a graph can hold, and the range
// check of an id before it indexes a per-node array. Lists that a reader hands
// out in place (bin files) are not checked against the node count, so every
// such index is checked first. Each failure names the offending value.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "graph/graph.h"
#include "util/span.h"

// Refuses an id that cannot be a node of a graph (its node count would not
// fit in 32 bits): "Node id too large: ...".
[[noreturn]] void ThrowNodeIdTooLarge(uint64_t id);

inline void CheckNodeId(uint64_t id) {
  if (id > kMaxNodeId) ThrowNodeIdTooLarge(id);
}

// Refuses more adjacency entries than 32-bit offsets can address:
// "Too many adjacency entries: ...".
void CheckEntriesFit(uint64_t entries);

// The refusal of a list that the intersection kernels and the drawing cannot
// use, one with a repeated or a descending entry: "Adjacency list of node 7 is
// not strictly ascending".
std::string NotStrictlyAscending(uint64_t node);

// The first of the entries not below n, found on the threads (FirstIndexWhere);
// entries.size() when every entry is below n.
uint64_t FirstEntryNotBelow(Span<node_t> entries, uint64_t n);

// The range check: id must be below n. The caller's own message, built only
// when the check fails, says what the id is and where it came from.
template <typename Message>
inline void CheckBelow(uint64_t id, uint64_t n, Message&& message) {
  if (__builtin_expect(id >= n, 0)) throw std::runtime_error(message());
}

// A target of node's list before it indexes a per-node array.
inline void CheckNeighbour(uint64_t node, node_t target, node_t nodes) {
  CheckBelow(target, nodes, [&] {
    return "Neighbour out of range: node " + std::to_string(node) + " lists " +
           std::to_string(target) + " in a graph of " + std::to_string(nodes) + " nodes";
  });
}
