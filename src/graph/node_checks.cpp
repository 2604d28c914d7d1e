#include "graph/node_checks.h"

void ThrowNodeIdTooLarge(uint64_t id) {
  throw std::runtime_error("Node id too large: " + std::to_string(id) + " (ids must be at most " +
                           std::to_string(kMaxNodeId) + ")");
}

void CheckEntriesFit(uint64_t entries) {
  if (entries > kMaxEntries)
    throw std::runtime_error("Too many adjacency entries: " + std::to_string(entries) +
                             " (a graph holds at most " + std::to_string(kMaxEntries) + ")");
}
