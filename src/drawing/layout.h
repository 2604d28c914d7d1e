#pragma once
// The node layout of the drawing: every node at a pseudo-random point of a
// disc whose radius shrinks along the degeneracy order, so that the densest
// core lands in the middle, stretched onto the picture square, and a colour
// position that grows exponentially along the order.
#include <cstdint>
#include <vector>

#include "util/span.h"

// Pixel coordinates and colour positions, indexed by node id.
struct NodePixels {
  std::vector<int32_t> xs, ys;
  std::vector<uint8_t> colors;
};

// Bytes per node of the layout's arrays: the pixels (4 + 4 + 1), the disc
// positions before stretching (8 + 8) and each node's place in the order (4).
constexpr uint64_t kLayoutBytesPerNode = 29;

// order[0, n) holds node ids below n; arrays that cannot fit are refused by
// CheckNodeArraysFit, and by CheckPeakFits beside the `held` bytes the caller
// keeps (the graph). The generator is MT19937 with its
// default seed, one stream in order, so equal inputs give equal layouts, bit
// for bit, at every thread count. Each axis is
// stretched onto [98, 2061] by itself; an axis on which all nodes share one
// value puts them on its centre line, pixel 1080.
NodePixels LayOut(Span<uint64_t> order, uint64_t n, uint64_t held);
