#pragma once
// Bands of canvas rows for painting in parallel: each pixel lies in one band,
// so threads that paint one band each never blend into the same pixel, and
// each band receives its blends in the order of the sequential painting.
#include <cstdint>
#include <vector>

#include "drawing/canvas.h"

// The work that strokes bring to the rows of the canvas: the pixels of each
// row, and how many strokes reach no row before it (`firsts`) or none after
// it (`lasts`); each vector holds kCanvasSide entries.
struct RowWork {
  std::vector<uint64_t> pixels, firsts, lasts;
};

// At most `count` (and at least one) non-empty bands of consecutive rows that
// cover the canvas in order, cut so that the largest work of a band is as
// small as it can be. The work of a band is its pixels, one unit a row (so
// that rows without work still spread) and `visit_cost` for each stroke that
// reaches it: a stroke is set up afresh in every band it crosses.
std::vector<Rows> BandsOfLeastWork(const RowWork& work, uint64_t visit_cost, unsigned count);
