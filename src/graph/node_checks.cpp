#include "graph/node_checks.h"

#include <algorithm>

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
  constexpr uint64_t kParallelFrom = uint64_t{1} << 16;  // entries worth starting the threads for
  uint64_t first = entries.size();
#pragma omp parallel for schedule(static) reduction(min : first) if (entries.size() > kParallelFrom)
  for (uint64_t k = 0; k < entries.size(); ++k)
    if (entries[k] >= n) first = std::min(first, k);
  return first;
}
