// A pass painted in windows and bands of rows on the threads against the
// plain loop over its items, and the bands it cuts against the best cut.
#include "drawing/banded_strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "drawing/row_bands.h"
#include "scoped_threads.h"

namespace {

std::vector<Brush> Brushes(unsigned weight) {
  std::vector<Brush> brushes;
  for (unsigned c = 0; c < 256; ++c) brushes.emplace_back(PaletteColor(c), weight);
  return brushes;
}

// Lines through the middle, short lines, points, lines with an end far off
// the canvas, and items the pass skips.
std::vector<Stroke> RandomStrokes(unsigned seed, uint64_t count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> anywhere(0, 2159), far(-100000, 100000), near(-20, 20);
  std::normal_distribution<double> middle(1080, 60);
  std::vector<Stroke> strokes;
  for (uint64_t i = 0; i < count; ++i) {
    const auto color = static_cast<uint8_t>(random());
    const int32_t x = anywhere(random), y = anywhere(random);
    switch (random() % 6) {
      case 0:
        strokes.push_back({x, y, x, y, color});
        break;
      case 1:
        strokes.push_back({x, y, x + near(random), y + near(random), color});
        break;
      case 2:
        strokes.push_back({x, y, far(random), far(random), color});
        break;
      case 3:
        strokes.push_back(kNoStroke);
        break;
      default:
        strokes.push_back({x, y, static_cast<int32_t>(middle(random)),
                           static_cast<int32_t>(middle(random)), color});
    }
  }
  return strokes;
}

// Whether the pass draws the stroke: kNoStroke stands for an item it skips.
bool Drawn(const Stroke& s) { return s.x0 != -1 || s.y0 != -1 || s.x1 != -1 || s.y1 != -1; }

std::vector<unsigned char> PaintPlainly(const std::vector<Stroke>& strokes, unsigned weight) {
  ClearCanvas();
  for (const Stroke& s : strokes)
    if (Drawn(s)) PaintLine(s.x0, s.y0, s.x1, s.y1, Brush(PaletteColor(s.color), weight));
  return std::vector<unsigned char>(CanvasPixels(), CanvasPixels() + kCanvasBytes);
}

TEST(PaintPass, WindowsOfBandsPaintThePixelsOfThePlainLoopAtOneThreadAndAtThree) {
  const struct {
    const char* what;
    std::vector<Stroke> strokes;
    uint64_t window;
  } cases[] = {
      {"many windows", RandomStrokes(1, 20000), 1500},
      {"a window of one stroke", RandomStrokes(2, 300), 1},
      {"one window", RandomStrokes(3, 5000), 1 << 20},
      {"nothing drawn in a window", std::vector<Stroke>(4000, kNoStroke), 1000},
  };
  for (const unsigned weight : {16u, 255u}) {
    const std::vector<Brush> brushes = Brushes(weight);
    for (const auto& c : cases) {
      const std::vector<unsigned char> expected = PaintPlainly(c.strokes, weight);
      const uint64_t drawn = std::count_if(c.strokes.begin(), c.strokes.end(), Drawn);
      for (const unsigned threads : {1u, 3u}) {
        const ScopedThreads scope(threads);
        ClearCanvas();
        uint64_t count = 0;
        {
          ProgressReporter progress("Painting");
          const auto take = [&](uint64_t i, Stroke& stroke) {
            stroke = c.strokes[i];
            return Drawn(stroke);
          };
          testing::internal::CaptureStderr();
          PaintPass(c.strokes.size(), take, brushes, progress, c.window, 1);
          count = progress.count();
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(count, drawn) << c.what << " at " << threads << " threads";
        EXPECT_EQ(std::memcmp(CanvasPixels(), expected.data(), kCanvasBytes), 0)
            << c.what << " at " << threads << " threads, weight " << weight;
      }
    }
  }
}

// The largest work of a band in the best cut into at most `count` bands,
// found by trying every cut: best[k][r] is the least largest work of rows
// [0, r) in k bands. A band's work is its pixels, a unit a row, and the cost
// of the strokes that start before its end and do not end before its begin.
uint64_t BestLargestWork(const RowWork& work, uint64_t visit_cost, unsigned count) {
  std::vector<uint64_t> pixels(kCanvasSide + 1), firsts(kCanvasSide + 1), lasts(kCanvasSide + 1);
  for (int64_t row = 0; row < kCanvasSide; ++row) {
    pixels[row + 1] = pixels[row] + work.pixels[row] + 1;
    firsts[row + 1] = firsts[row] + work.firsts[row];
    lasts[row + 1] = lasts[row] + work.lasts[row];
  }
  const auto band_work = [&](int64_t begin, int64_t end) {
    return pixels[end] - pixels[begin] + visit_cost * (firsts[end] - lasts[begin]);
  };
  const uint64_t kNone = ~uint64_t{0};
  std::vector<uint64_t> previous(kCanvasSide + 1, kNone), current(kCanvasSide + 1);
  previous[0] = 0;
  uint64_t least = kNone;
  for (unsigned k = 1; k <= count; ++k) {
    current.assign(kCanvasSide + 1, kNone);
    for (int64_t r = 1; r <= kCanvasSide; ++r)
      for (int64_t j = 0; j < r; ++j)
        if (previous[j] != kNone)
          current[r] = std::min(current[r], std::max(previous[j], band_work(j, r)));
    least = std::min(least, current[kCanvasSide]);
    previous.swap(current);
  }
  return least;
}

TEST(RowBands, CoverTheCanvasInOrderWithTheLeastLargestWork) {
  const auto empty = [] {
    return RowWork{std::vector<uint64_t>(kCanvasSide), std::vector<uint64_t>(kCanvasSide),
                   std::vector<uint64_t>(kCanvasSide)};
  };
  RowWork hill = empty();
  for (int64_t row = 0; row < 1000; ++row) hill.pixels[row] = row;
  RowWork spike = empty();
  spike.pixels[80] = 1000000;
  // Strokes from the rows near the middle to the last row: each band they
  // cross costs them.
  RowWork crossings = empty();
  for (int64_t row = 1000; row < 1200; row += 40) {
    crossings.pixels[row] = 500;
    crossings.firsts[row] = 50;
  }
  crossings.lasts[kCanvasSide - 1] = 250;
  const struct {
    const char* what;
    RowWork work;
    uint64_t visit_cost;
    unsigned count;
  } cases[] = {
      {"no work, one band", empty(), 0, 1},
      {"no work", empty(), 0, 15},
      {"a hill", hill, 0, 15},
      {"one heavy row", spike, 0, 8},
      {"crossing strokes", crossings, 20, 6},
      {"crossing strokes that cost nothing", crossings, 0, 6},
  };
  for (const auto& c : cases) {
    const std::vector<Rows> bands = BandsOfLeastWork(c.work, c.visit_cost, c.count);
    ASSERT_GE(bands.size(), 1u) << c.what;
    ASSERT_LE(bands.size(), c.count) << c.what;
    int64_t next = 0;
    uint64_t largest = 0;
    for (const Rows& band : bands) {
      EXPECT_EQ(band.begin, next) << c.what;
      EXPECT_LT(band.begin, band.end) << c.what;
      next = band.end;
      uint64_t work = 0, reaching = 0;
      for (int64_t row = band.begin; row < band.end; ++row) work += c.work.pixels[row] + 1;
      // The crossing strokes run from their first row to the last row.
      for (int64_t row = 0; row < band.end; ++row) reaching += c.work.firsts[row];
      largest = std::max(largest, work + c.visit_cost * reaching);
    }
    EXPECT_EQ(next, kCanvasSide) << c.what;
    EXPECT_EQ(largest, BestLargestWork(c.work, c.visit_cost, c.count)) << c.what;
  }
  // More bands than rows: one row each.
  EXPECT_EQ(BandsOfLeastWork(empty(), 0, 5000).size(), static_cast<size_t>(kCanvasSide));
}

}  // namespace
