#include "drawing/draw_scene.h"

#include <algorithm>
#include <cstdlib>

#include "drawing/canvas.h"
#include "drawing/row_bands.h"
#include "io/progress.h"
#include "util/grains.h"
#include "util/parallel.h"

namespace {

// One pass: what it paints, which nodes it takes and the weight of its brush.
struct Pass {
  const char* name;  // of its progress reporter
  bool edges;        // records, else nodes
  bool highlighted;  // the highlighted ones in the highlight colour, else the normal ones
  unsigned weight;
};

constexpr Pass kPasses[] = {
    {"Drawing normal nodes", false, false, 255},
    {"Drawing normal edges", true, false, 16},
    {"Drawing highlighted nodes", false, true, 1},
    {"Drawing highlighted edges", true, true, 16},
};

// A brush per colour position, made once: the records of a pass come in any
// number, their colours in at most 256. Highlighting paints every colour alike.
std::vector<Brush> PassBrushes(const Pass& pass) {
  std::vector<Brush> brushes;
  brushes.reserve(256);
  for (unsigned c = 0; c < 256; ++c)
    brushes.emplace_back(pass.highlighted ? kHighlightColor : PaletteColor(c), pass.weight);
  return brushes;
}

// Which nodes and records a pass draws.
struct Selection {
  const std::vector<bool>& erased;
  const std::vector<bool>& highlighted;
  bool pass_highlighted;

  bool Node(uint64_t j) const { return !erased[j] && highlighted[j] == pass_highlighted; }
  bool Record(edge_info_t record) const {
    const node_t s = record.source, t = record.target;
    return !erased[s] && !erased[t] && (highlighted[s] && highlighted[t]) == pass_highlighted;
  }
};

// Each band of rows is painted by one thread, every node or record in the
// sequential order, so every pixel gets the same blends in the same order.
// The first band walks every decision of the sequential loop, so it keeps
// the count of drawn items for the progress reporter.
template <typename PaintBand>
void PaintBands(const std::vector<Rows>& bands, PaintBand paint_band) {
#pragma omp parallel for schedule(static, 1) if (bands.size() > 1)
  for (uint64_t b = 0; b < bands.size(); ++b) paint_band(bands[b], b == 0);
}

void PaintNodes(const Scene& scene, const Selection& selection, const Pass& pass) {
  const std::vector<Brush> brushes = PassBrushes(pass);
  ProgressReporter progress(pass.name);
  const std::vector<Rows> bands =
      selection.erased.size() < grain::kDrawItems
          ? std::vector<Rows>{kAllRows}
          : BandsOfEqualWork(std::vector<uint64_t>(kCanvasSide), ThreadCount());
  PaintBands(bands, [&](Rows rows, bool counts) {
    for (uint64_t j = 0; j < selection.erased.size(); ++j) {
      if (!selection.Node(j)) continue;
      if (counts) progress.tick();
      PaintPixel(scene.xs[j], scene.ys[j], brushes[scene.colors[j]], rows);
    }
  });
}

// About the pixels each row receives from the pass's lines, a line across
// rows a to b putting about (its longer extent + 1) / (b - a + 1) in each,
// and the number of lines.
struct LineWork {
  std::vector<uint64_t> pixels_per_row;
  uint64_t lines = 0;
};

LineWork LinePixelsPerRow(const Scene& scene, const Selection& selection) {
  LineWork work{std::vector<uint64_t>(kCanvasSide)};
  uint64_t lines = 0;
#pragma omp parallel reduction(+ : lines)
  {
    std::vector<int64_t> steps(kCanvasSide + 1);  // the change of the work at each row
#pragma omp for schedule(static)
    for (uint64_t i = 0; i < scene.records.size(); ++i) {
      const edge_info_t record = scene.records[i];
      if (!selection.Record(record)) continue;
      ++lines;
      const int64_t xs = scene.xs[record.source], xt = scene.xs[record.target];
      const int64_t ys = scene.ys[record.source], yt = scene.ys[record.target];
      const int64_t dx = std::abs(xs - xt), dy = std::abs(ys - yt);
      const int64_t first = std::max<int64_t>(0, std::min(xs, xt));
      const int64_t last = std::min<int64_t>(kCanvasSide - 1, std::max(xs, xt));
      if (first > last) continue;
      const int64_t per_row = std::min<int64_t>(kCanvasSide, dy / (dx + 1) + 1);
      steps[first] += per_row;
      steps[last + 1] -= per_row;
    }
#pragma omp critical
    {
      int64_t running = 0;
      for (int64_t row = 0; row < kCanvasSide; ++row) {
        running += steps[row];
        work.pixels_per_row[row] += static_cast<uint64_t>(running);
      }
    }
  }
  work.lines = lines;
  return work;
}

void PaintEdges(const Scene& scene, const Selection& selection, const Pass& pass) {
  const std::vector<Brush> brushes = PassBrushes(pass);
  ProgressReporter progress(pass.name);
  std::vector<Rows> bands{kAllRows};
  if (ThreadCount() > 1 && scene.records.size() >= grain::kDrawItems) {
    const LineWork work = LinePixelsPerRow(scene, selection);
    if (work.lines == 0) return;  // nothing to paint or count
    bands = BandsOfEqualWork(work.pixels_per_row, ThreadCount());
  }
  PaintBands(bands, [&](Rows rows, bool counts) {
    for (const edge_info_t record : scene.records) {
      const node_t s = record.source, t = record.target;
      const int32_t xs = scene.xs[s], xt = scene.xs[t];
      // A band that keeps no count passes over the lines outside it first.
      const bool outside =
          (xs < rows.begin && xt < rows.begin) || (xs >= rows.end && xt >= rows.end);
      if ((outside && !counts) || !selection.Record(record)) continue;
      if (counts) progress.tick();
      if (!outside) PaintLine(xs, scene.ys[s], xt, scene.ys[t], brushes[record.color], rows);
    }
  });
}

}  // namespace

void DrawScene(const Scene& scene, const std::vector<bool>& erased,
               const std::vector<bool>& highlighted) {
  ClearCanvas();
  for (const Pass& pass : kPasses) {
    const Selection selection{erased, highlighted, pass.highlighted};
    if (pass.edges)
      PaintEdges(scene, selection, pass);
    else
      PaintNodes(scene, selection, pass);
  }
}
