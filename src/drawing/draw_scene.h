#pragma once
// Paints a drawing folder's nodes and edges onto the canvas in four passes:
// normal nodes, normal edges, then the highlighted nodes and edges over them.
// Each thread paints a band of rows, every item of a window of them in order
// (drawing/banded_strokes.h), so the pixels are the same at every thread count.
#include <cstdint>
#include <vector>

#include "drawing/edge_info.h"
#include "util/span.h"

// The drawing folder's arrays; every node array holds at least n entries and
// every record names nodes below n, where n is the size of `erased`.
struct Scene {
  Span<int32_t> xs, ys;
  Span<uint8_t> colors;
  Span<edge_info_t> records;
};

// Clears the canvas and paints every node and edge without an erased end.
// An edge between two highlighted nodes is drawn only in the highlighted pass.
void DrawScene(const Scene& scene, const std::vector<bool>& erased,
               const std::vector<bool>& highlighted);
