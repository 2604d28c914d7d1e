#include "graph/node_checks.h"

#include "util/first_index_where.h"

void ThrowNodeIdTooLarge(uint64_t id) {
  throw std::runtime_error("Node id too large: " + std::to_string(id) + " (ids must be at most " +
                           std::to_string(kMaxNodeId) + ")");
}

void CheckEntriesFit(uint64_t entries) {
  if (entries > kMaxEntries)
    throw std::runtime_error("Too many adjacency entries: " + std::to_string(entries) +
                             " (a graph holds at most " + std::to_string(kMaxEntries) + ")");
}

std::string NotStrictlyAscending(uint64_t node) {
  return "Adjacency list of node " + std::to_string(node) + " is not strictly ascending";
}

uint64_t FirstEntryNotBelow(Span<node_t> entries, uint64_t n) {
  return FirstIndexWhere(entries.size(), [&](uint64_t k) { return entries[k] >= n; });
}
