#pragma once
// One drawing pass over a sequence of items (nodes or lines) on the threads.
// The items are taken in windows; each window is painted in bands of rows,
// one thread a band, and each band receives the items of the window that
// reach its rows in their order, so every pixel gets the blends of the
// sequential pass in the same order. The windows follow one another.
//
// A window's items are first made strokes, their ends looked up once, and
// sorted into the lists of the bands they reach, so that a band reads only
// its own strokes, in order. The bands are cut afresh for each window from
// an estimate of its pixels by row: the items of a window (sorted by colour,
// hence by ring of the layout) crowd into other rows than those of the next.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "drawing/canvas.h"
#include "io/progress.h"
#include "util/parallel.h"

// The line between two pixels, both included, in the brush of a colour
// position; a node is the line from its pixel to itself.
struct Stroke {
  int32_t x0, y0, x1, y1;
  uint8_t color;
};

// Reaches no row of the canvas: an item the pass skips.
constexpr Stroke kNoStroke{-1, -1, -1, -1, 0};

// Paints the stroke with brushes[color] within the rows.
inline void PaintStroke(const Stroke& stroke, const std::vector<Brush>& brushes, Rows rows) {
  if (stroke.x0 == stroke.x1 && stroke.y0 == stroke.y1)
    PaintPixel(stroke.x0, stroke.y0, brushes[stroke.color], rows);
  else
    PaintLine(stroke.x0, stroke.y0, stroke.x1, stroke.y1, brushes[stroke.color], rows);
}

// The lists of the bands of a window, kept from one window to the next.
struct BandLists {
  std::vector<uint64_t> offsets;
  std::vector<uint32_t> strokes;
};

// Paints strokes[0, count) in order, in bands of rows on `threads` threads.
void PaintStrokesInBands(const Stroke* strokes, uint64_t count, const std::vector<Brush>& brushes,
                         unsigned threads, BandLists& lists);

// take(i, stroke) gives item i's stroke and true if the pass draws item i,
// counted by the progress reporter, for every i below count. With one
// thread, or fewer than `parallel_from` items, one loop paints every drawn
// item on the whole canvas; else `window` items at a time (below 2^32) are
// made strokes on the threads and painted in bands.
template <typename Take>
void PaintPass(uint64_t count, const Take& take, const std::vector<Brush>& brushes,
               ProgressReporter& progress, uint64_t window, uint64_t parallel_from) {
  const unsigned threads = ThreadCount();
  if (threads == 1 || count < parallel_from) {
    Stroke stroke;
    for (uint64_t i = 0; i < count; ++i) {
      if (!take(i, stroke)) continue;
      progress.tick();
      PaintStroke(stroke, brushes, kAllRows);
    }
    return;
  }
  std::vector<Stroke> strokes(std::min(count, window));
  BandLists lists;
  for (uint64_t start = 0; start < count; start += window) {
    const uint64_t end = std::min(count, start + window);
    uint64_t taken = 0;
#pragma omp parallel for num_threads(threads) schedule(static) reduction(+ : taken)
    for (uint64_t i = start; i < end; ++i) {
      Stroke& stroke = strokes[i - start];
      if (take(i, stroke))
        ++taken;
      else
        stroke = kNoStroke;
    }
    progress.advance(taken);
    if (taken > 0) PaintStrokesInBands(strokes.data(), end - start, brushes, threads, lists);
  }
}
