// The painting of a scene band by band on the threads against plain loops
// over the four passes.
#include "drawing/draw_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "drawing/canvas.h"
#include "scoped_threads.h"
#include "util/parallel.h"

namespace {

// Paints seeded random scenes twice, once by simple serial loops and once by DrawScene, and
// compares the bytes of the canvas. Both painters write to the same shared canvas, so the expected
// pixels are copied out before DrawScene runs. The progress text captured from stderr must also
// agree between thread counts once its times are cut out. A second test recounts the drawn items
// itself and looks for those totals in the text.
constexpr unsigned kThreadCounts[] = {1, 2, 3, 8, 15};

// Index j means the same node in xs, ys, colors, erased and highlighted, so these five grow
// together; records refer to nodes by that index.
struct SceneArrays {
  std::vector<int32_t> xs, ys;
  std::vector<uint8_t> colors;
  std::vector<edge_info_t> records;
  std::vector<bool> erased, highlighted;

  // The spans are built from the vectors' data pointers, so take a new view after a vector grows.
  // The erased and highlighted flags are not part of it and go to DrawScene separately.
  Scene View() const {
    return Scene{Span<int32_t>(xs.data(), xs.size()), Span<int32_t>(ys.data(), ys.size()),
                 Span<uint8_t>(colors.data(), colors.size()),
                 Span<edge_info_t>(records.data(), records.size())};
  }
};

// Nodes spread over the canvas, or crowded in its middle with a few far off
// it; every tenth node erased and every fifth highlighted, at random.
SceneArrays RandomScene(unsigned seed, bool crowded, node_t nodes, uint64_t records) {
  // All draws come from this one generator in sequence, so adding or reordering a draw changes
  // everything after it for the same seed.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> anywhere(0, 2159), far(-100000, 100000);
  std::normal_distribution<double> middle(1080, 120);
  SceneArrays scene;
  for (node_t j = 0; j < nodes; ++j) {
    const bool off = crowded && random() % 50 == 0;
    for (std::vector<int32_t>* axis : {&scene.xs, &scene.ys})
      axis->push_back(off       ? far(random)
                      : crowded ? static_cast<int32_t>(middle(random))
                                : anywhere(random));
    scene.colors.push_back(static_cast<uint8_t>(random()));
    scene.erased.push_back(random() % 10 == 0);
    scene.highlighted.push_back(random() % 5 == 0);
  }
  // The ends are drawn independently, so self-loops and repeated edges can occur. With records to
  // draw, nodes must not be zero because of the modulo.
  for (uint64_t i = 0; i < records; ++i)
    scene.records.push_back({static_cast<node_t>(random() % nodes),
                             static_cast<node_t>(random() % nodes),
                             static_cast<uint8_t>(random())});
  return scene;
}

// The passes as plain loops over the whole canvas, one brush per item.
std::vector<unsigned char> PaintPlainly(const SceneArrays& scene) {
  ClearCanvas();
  const struct {
    bool edges, highlighted;
    // Order matters, since later passes paint over earlier ones: normal nodes, normal edges,
    // highlighted nodes, highlighted edges.
    unsigned weight;
  } passes[] = {{false, false, 255}, {true, false, 16}, {false, true, 1}, {true, true, 16}};
  for (const auto& pass : passes) {
    const auto color = [&](uint8_t c) {
      return pass.highlighted ? kHighlightColor : PaletteColor(c);
    };
    if (!pass.edges) {
      for (size_t j = 0; j < scene.xs.size(); ++j)
        if (!scene.erased[j] && scene.highlighted[j] == pass.highlighted)
          PaintPixel(scene.xs[j], scene.ys[j], Brush(color(scene.colors[j]), pass.weight));
      continue;
    }
    // An edge is highlighted only if both ends are; with one highlighted end it falls in the
    // normal pass and keeps its own colour. One erased end drops it from both passes.
    for (const edge_info_t& r : scene.records)
      if (!scene.erased[r.source] && !scene.erased[r.target] &&
          (scene.highlighted[r.source] && scene.highlighted[r.target]) == pass.highlighted)
        PaintLine(scene.xs[r.source], scene.ys[r.source], scene.xs[r.target], scene.ys[r.target],
                  Brush(color(r.color), pass.weight));
  }
  return std::vector<unsigned char>(CanvasPixels(), CanvasPixels() + kCanvasBytes);
}

// Progress lines without their times.
std::string WithoutTimes(std::string text) {
  std::string kept;
  // For "a Time taken: 5 ms b" this keeps "a ", resumes just after "ms" and then keeps " b".
  for (size_t at = 0; at < text.size();) {
    const size_t time = text.find("Time taken:", at);
    if (time == std::string::npos) {
      kept += text.substr(at);
      break;
    }
    kept += text.substr(at, time - at);
    at = text.find("ms", time) + 2;
  }
  return kept;
}

TEST(DrawScene, EveryThreadCountPaintsThePixelsOfThePlainPasses) {
  const struct {
    const char* what;
    SceneArrays scene;
  } cases[] = {
      {"spread", RandomScene(1, false, 3000, 15000)},
      {"crowded, some far off", RandomScene(2, true, 20000, 20000)},
      {"more records than a progress step", RandomScene(3, true, 500, 12000)},
      {"nothing highlighted",
       [] {
         SceneArrays scene = RandomScene(5, false, 5000, 8000);
         // Leaves the last two passes with nothing to draw.
         scene.highlighted.assign(scene.highlighted.size(), false);
         return scene;
       }()},
  };
  for (const auto& c : cases) {
    const std::vector<unsigned char> expected = PaintPlainly(c.scene);
    std::string progress_at_one;
    for (const unsigned threads : kThreadCounts) {
      const ScopedThreads scope(threads);
      testing::internal::CaptureStderr();
      DrawScene(c.scene.View(), c.scene.erased, c.scene.highlighted);
      const std::string progress = WithoutTimes(testing::internal::GetCapturedStderr());
      EXPECT_EQ(std::memcmp(CanvasPixels(), expected.data(), kCanvasBytes), 0)
          << c.what << " at " << threads << " threads";
      // The count 1 has to stay first in kThreadCounts, as the later counts are compared with the
      // text saved here.
      if (threads == 1) progress_at_one = progress;
      EXPECT_EQ(progress, progress_at_one) << c.what << " at " << threads << " threads";
    }
  }
}

TEST(DrawScene, ProgressCountsTheDrawnItemsOfEachPass) {
  // About 0.81 of the records keep both ends and 0.96 of those are normal, so 12000 give roughly
  // 9300, enough to pass the 8192 expected below.
  const SceneArrays scene = RandomScene(4, false, 400, 12000);
  // Indexed by pass in painting order, the same order as names: nodes at 0 and 2, edges at 1 and
  // 3.
  uint64_t counts[4] = {};
  for (size_t j = 0; j < scene.xs.size(); ++j)
    if (!scene.erased[j]) ++counts[scene.highlighted[j] ? 2 : 0];
  for (const edge_info_t& r : scene.records)
    if (!scene.erased[r.source] && !scene.erased[r.target])
      ++counts[scene.highlighted[r.source] && scene.highlighted[r.target] ? 3 : 1];
  const ScopedThreads scope(3);
  testing::internal::CaptureStderr();
  DrawScene(scene.View(), scene.erased, scene.highlighted);
  const std::string progress = testing::internal::GetCapturedStderr();
  const char* names[] = {"Drawing normal nodes", "Drawing normal edges",
                         "Drawing highlighted nodes", "Drawing highlighted edges"};
  for (int p = 0; p < 4; ++p) {
    // The number is right-aligned to 15 characters: 8192 gets 11 spaces after the ": ".
    const std::string final_count = names[p] + std::string(": ") +
                                    std::string(15 - std::to_string(counts[p]).size(), ' ') +
                                    std::to_string(counts[p]) + "    ";
    EXPECT_NE(progress.find(final_count), std::string::npos) << final_count;
  }
  // 8192 is crossed once among the normal edges.
  EXPECT_NE(progress.find("Drawing normal edges:            8192"), std::string::npos);
}

}  // namespace
