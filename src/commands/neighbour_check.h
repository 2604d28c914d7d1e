#pragma once
// Lists that a reader hands out in place (bin files) are not checked against
// the node count; an array indexed by a target needs this check first.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "graph/graph.h"

[[noreturn]] inline void ThrowNeighbourOutOfRange(uint64_t node, node_t target, node_t nodes) {
  throw std::runtime_error("Neighbour out of range: node " + std::to_string(node) + " lists " +
                           std::to_string(target) + " in a graph of " + std::to_string(nodes) +
                           " nodes");
}

inline void CheckNeighbour(uint64_t node, node_t target, node_t nodes) {
  if (target >= nodes) ThrowNeighbourOutOfRange(node, target, nodes);
}
