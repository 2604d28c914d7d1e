#pragma once
// The on-disk record of one adjacency entry in a drawing folder's
// "edge_info.dat".
#include <cstdint>

#include "graph/graph.h"

// Packed so that the array in memory is the file byte for byte; its alignment
// of 1 also makes a view of a mapped file well-aligned at any offset.
struct __attribute__((packed)) edge_info_t {
  node_t source;  // the node whose adjacency list holds the entry
  node_t target;
  uint8_t color;  // the smaller colour position of the two ends
};
static_assert(sizeof(edge_info_t) == 9, "edge_info_t is the 9-byte file record");
