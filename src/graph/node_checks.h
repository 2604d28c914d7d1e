#pragma once
// The checks of ids and sizes against what a graph can hold, and the range
// check of an id before it indexes a per-node array. Lists that a reader hands
// out in place (bin files) are not checked against the node count, so every
// such index is checked first. Each failure names the offending value.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "graph/graph.h"
#include "util/first_index_where.h"
#include "util/span.h"

// Refuses an id that cannot be a node of a graph (its node count would not
// fit in 32 bits): "Node id too large: ...".
[[noreturn]] void ThrowNodeIdTooLarge(uint64_t id);

inline void CheckNodeId(uint64_t id) {
  if (id > kMaxNodeId) ThrowNodeIdTooLarge(id);
}

// The refusal of a list that the intersection kernels and the drawing cannot
// use, one with a repeated or a descending entry: "Adjacency list of node 7 is
// not strictly ascending".
std::string NotStrictlyAscending(uint64_t node);

// The range rule of every per-node index: an id names a node of a graph of n
// nodes when it is below n. Two shapes, each with the caller's own message:
// FirstEntryNotBelow finds the first failing entry of an array on the threads,
// for checks that come before the work; CheckBelow checks one id where the
// work meets it.

// The first index k below count whose id, id_of(k), is not below n; count
// when there is none. id_of is called from the threads.
template <typename IdOf>
uint64_t FirstEntryNotBelow(uint64_t count, uint64_t n, IdOf&& id_of) {
  return FirstIndexWhere(count, [&](uint64_t k) { return id_of(k) >= n; });
}

// The first of the entries not below n; entries.size() when every entry is below n.
template <typename Id>
uint64_t FirstEntryNotBelow(Span<Id> entries, uint64_t n) {
  return FirstEntryNotBelow(entries.size(), n, [entries](uint64_t k) { return entries[k]; });
}

// Refuses an id not below n. The caller's message, built only when the check
// fails, says what the id is and where it came from.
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

// The message of an id not below the size of a graph: "7 < 5: i < size()",
// then the input named and what to do (only a damaged file holds such an id).
std::string NotBelowSize(uint64_t id, uint64_t size);
