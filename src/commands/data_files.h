#pragma once
// The data folders that link the degeneracy, drawing_info and drawing
// commands: the file names appended to a folder, and the on-disk record of one
// adjacency entry.
#include <cstdint>

#include "graph/graph.h"

// Degeneracy folder: raw arrays of unsigned 64-bit values, one per node.
constexpr char degen_order_file[] = "/degen_order.dat";          // node removed at step i
constexpr char rev_degen_order_file[] = "/rev_degen_order.dat";  // step at which node i went
constexpr char kcoresize_file[] = "/kcoresize.dat";              // core value of step i

// Drawing folder.
constexpr char n_file[] = "/n.dat";                            // one uint64_t
constexpr char xs_file[] = "/xs.dat";                          // int32_t per node
constexpr char ys_file[] = "/ys.dat";                          // int32_t per node
constexpr char color_position_file[] = "/color_position.dat";  // uint8_t per node
constexpr char edge_info_file[] = "/edge_info.dat";            // edge_info_t per entry

// Packed so that the array in memory is the file byte for byte; its alignment
// of 1 also makes a view of a mapped file well-aligned at any offset.
struct __attribute__((packed)) edge_info_t {
  node_t source;  // the node whose adjacency list holds the entry
  node_t target;
  uint8_t color;  // the smaller colour position of the two ends
};
static_assert(sizeof(edge_info_t) == 9, "edge_info_t is the 9-byte file record");
