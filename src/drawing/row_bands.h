#pragma once
// Bands of canvas rows for painting in parallel: each pixel lies in one band,
// so threads that paint one band each never blend into the same pixel, and
// each band receives its blends in the order of the sequential painting.
#include <cstdint>
#include <vector>

#include "drawing/canvas.h"

// At most `count` (and at least one) non-empty bands of consecutive rows that
// cover the canvas in order, cut so that each holds about as much of the work
// as the others: row_work holds the work of each of the kCanvasSide rows, and
// every row counts one unit more, so that rows without work still spread.
inline std::vector<Rows> BandsOfEqualWork(const std::vector<uint64_t>& row_work, unsigned count) {
  const int64_t bands = count < 1 ? 1 : count > kCanvasSide ? kCanvasSide : count;
  uint64_t total = 0;
  for (int64_t row = 0; row < kCanvasSide; ++row) total += row_work[row] + 1;
  std::vector<Rows> result;
  int64_t row = 0;
  uint64_t done = 0;  // the work of the rows before `row`
  for (int64_t band = 0; band < bands; ++band) {
    const int64_t begin = row;
    // Every band takes a row; the last takes the rest.
    const int64_t last_end = kCanvasSide - (bands - 1 - band);
    const uint64_t share = static_cast<uint64_t>(
        static_cast<double>(total) * static_cast<double>(band + 1) / static_cast<double>(bands));
    do {
      done += row_work[row] + 1;
      ++row;
    } while (row < last_end && (done < share || band + 1 == bands));
    result.push_back(Rows{begin, row});
  }
  return result;
}
