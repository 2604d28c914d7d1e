#include "drawing/draw_scene.h"

#include "drawing/banded_strokes.h"
#include "drawing/canvas.h"
#include "io/progress.h"
#include "util/grains.h"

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

// Paints the pass's items in order: take(i, stroke) gives item i's stroke
// when the pass draws it.
template <typename Take>
void PaintItems(const Pass& pass, uint64_t count, const Take& take) {
  const std::vector<Brush> brushes = PassBrushes(pass);
  ProgressReporter progress(pass.name);
  PaintPass(count, take, brushes, progress, grain::kDrawWindow, grain::kDrawItems);
}

}  // namespace

void DrawScene(const Scene& scene, const std::vector<bool>& erased,
               const std::vector<bool>& highlighted) {
  ClearCanvas();
  for (const Pass& pass : kPasses) {
    const Selection selection{erased, highlighted, pass.highlighted};
    if (pass.edges) {
      PaintItems(pass, scene.records.size(), [&](uint64_t i, Stroke& stroke) {
        const edge_info_t record = scene.records[i];
        if (!selection.Record(record)) return false;
        const node_t s = record.source, t = record.target;
        stroke = {scene.xs[s], scene.ys[s], scene.xs[t], scene.ys[t], record.color};
        return true;
      });
    } else {
      PaintItems(pass, erased.size(), [&](uint64_t j, Stroke& stroke) {
        if (!selection.Node(j)) return false;
        stroke = {scene.xs[j], scene.ys[j], scene.xs[j], scene.ys[j], scene.colors[j]};
        return true;
      });
    }
  }
}
