#include "drawing/draw_scene.h"

#include "drawing/canvas.h"
#include "io/progress.h"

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

void PaintNodes(const Scene& scene, const std::vector<bool>& erased,
                const std::vector<bool>& highlighted, const Pass& pass) {
  const std::vector<Brush> brushes = PassBrushes(pass);
  ProgressReporter progress(pass.name);
  for (uint64_t j = 0; j < erased.size(); ++j) {
    if (erased[j] || highlighted[j] != pass.highlighted) continue;
    PaintPixel(scene.xs[j], scene.ys[j], brushes[scene.colors[j]]);
    progress.tick();
  }
}

void PaintEdges(const Scene& scene, const std::vector<bool>& erased,
                const std::vector<bool>& highlighted, const Pass& pass) {
  const std::vector<Brush> brushes = PassBrushes(pass);
  ProgressReporter progress(pass.name);
  for (const edge_info_t record : scene.records) {
    const node_t s = record.source, t = record.target;
    if (erased[s] || erased[t] || (highlighted[s] && highlighted[t]) != pass.highlighted) continue;
    PaintLine(scene.xs[s], scene.ys[s], scene.xs[t], scene.ys[t], brushes[record.color]);
    progress.tick();
  }
}

}  // namespace

void DrawScene(const Scene& scene, const std::vector<bool>& erased,
               const std::vector<bool>& highlighted) {
  ClearCanvas();
  for (const Pass& pass : kPasses) {
    if (pass.edges)
      PaintEdges(scene, erased, highlighted, pass);
    else
      PaintNodes(scene, erased, highlighted, pass);
  }
}
