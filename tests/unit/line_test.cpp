// The clipped line walk against the plain walk that visits every pixel, on
// the whole canvas and on bands of its rows.
#include "drawing/line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Pixels = std::vector<std::pair<int64_t, int64_t>>;

// The walk as written, from end to end, keeping the pixels on the canvas.
Pixels PlainWalk(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t side) {
  const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
  const int64_t dy = y1 > y0 ? y1 - y0 : y0 - y1, sy = y0 < y1 ? 1 : -1;
  int64_t err = (dx > dy ? dx : -dy) / 2;
  Pixels pixels;
  for (;;) {
    if (x0 >= 0 && x0 < side && y0 >= 0 && y0 < side) pixels.emplace_back(x0, y0);
    if (x0 == x1 && y0 == y1) return pixels;
    const int64_t e = err;
    if (e > -dx) {
      err -= dy;
      x0 += sx;
    }
    if (e < dy) {
      err += dx;
      y0 += sy;
    }
  }
}

Pixels Walk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t side) {
  Pixels pixels;
  ForEachLinePixel(x0, y0, x1, y1, side, [&](int64_t x, int64_t y) { pixels.emplace_back(x, y); });
  return pixels;
}

// The walk kept to the rows [row_begin, row_end).
Pixels WalkInRows(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t side, int64_t row_begin,
                  int64_t row_end) {
  Pixels pixels;
  ForEachLinePixelInRows(x0, y0, x1, y1, side, row_begin, row_end,
                         [&](int64_t x, int64_t y) { pixels.emplace_back(x, y); });
  return pixels;
}

// The pixels of a walk in those rows, in their order.
Pixels InRows(const Pixels& walk, int64_t row_begin, int64_t row_end) {
  Pixels pixels;
  for (const auto& pixel : walk)
    if (pixel.first >= row_begin && pixel.first < row_end) pixels.push_back(pixel);
  return pixels;
}

TEST(LineWalk, PixelCountsOfSimpleLines) {
  const struct {
    const char* what;
    int32_t x0, y0, x1, y1;
    size_t pixels;
  } cases[] = {
      {"equal points", 7, 9, 7, 9, 1},           {"horizontal", 5, 3, 5, 40, 38},
      {"horizontal backwards", 5, 40, 5, 3, 38}, {"vertical", 3, 5, 40, 5, 38},
      {"45 degrees", 10, 10, 30, 30, 21},        {"45 degrees falling", 30, 10, 10, 30, 21},
  };
  for (const auto& c : cases) {
    const Pixels pixels = Walk(c.x0, c.y0, c.x1, c.y1, 2160);
    EXPECT_EQ(pixels.size(), c.pixels) << c.what;
    EXPECT_EQ(pixels, PlainWalk(c.x0, c.y0, c.x1, c.y1, 2160)) << c.what;
    EXPECT_EQ(pixels.front(), std::make_pair(int64_t{c.x0}, int64_t{c.y0})) << c.what;
    EXPECT_EQ(pixels.back(), std::make_pair(int64_t{c.x1}, int64_t{c.y1})) << c.what;
  }
  EXPECT_EQ(Walk(30, 10, 10, 30, 2160)[1], std::make_pair(int64_t{29}, int64_t{11}));
}

TEST(LineWalk, GeneralLineMatchesThePlainWalk) {
  const Pixels pixels = Walk(100, 200, 1700, 950, 2160);
  EXPECT_EQ(pixels.size(), 1601u);
  EXPECT_EQ(pixels, PlainWalk(100, 200, 1700, 950, 2160));
}

// Every line between two points of a box reaching past a small canvas on
// all sides: clipping must not move a single pixel.
TEST(LineWalk, EveryShortLineAroundASmallCanvasMatchesThePlainWalk) {
  const int64_t side = 6;
  for (int32_t x0 = -5; x0 <= 10; ++x0)
    for (int32_t y0 = -5; y0 <= 10; ++y0)
      for (int32_t x1 = -5; x1 <= 10; ++x1)
        for (int32_t y1 = -5; y1 <= 10; ++y1)
          ASSERT_EQ(Walk(x0, y0, x1, y1, side), PlainWalk(x0, y0, x1, y1, side))
              << x0 << "," << y0 << " to " << x1 << "," << y1;
}

TEST(LineWalk, LongLinesFromFarOffTheCanvasMatchThePlainWalk) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> coordinate(-400000, 400000);
  for (int i = 0; i < 200; ++i) {
    const int32_t x0 = coordinate(random), y0 = coordinate(random);
    const int32_t x1 = coordinate(random), y1 = coordinate(random);
    ASSERT_EQ(Walk(x0, y0, x1, y1, 2160), PlainWalk(x0, y0, x1, y1, 2160))
        << x0 << "," << y0 << " to " << x1 << "," << y1;
  }
}

// Lines of four billion steps cost only their pixels on the canvas.
TEST(LineWalk, ExtremeEndsCrossTheCanvasExactly) {
  const int32_t low = std::numeric_limits<int32_t>::min();
  const int32_t high = std::numeric_limits<int32_t>::max();
  Pixels row;
  for (int64_t y = 0; y < 2160; ++y) row.emplace_back(5, y);
  EXPECT_EQ(Walk(5, low, 5, high, 2160), row);
  Pixels diagonal;
  for (int64_t t = 0; t < 2160; ++t) diagonal.emplace_back(t, t);
  EXPECT_EQ(Walk(low + 1, low + 1, high, high, 2160), diagonal);
  EXPECT_EQ(Walk(low, low, high, high, 2160), diagonal);
  EXPECT_TRUE(Walk(low, low, low, high, 2160).empty());
  EXPECT_TRUE(Walk(high, high, high, high, 2160).empty());
  // Shallow and steep lines over the full range stay within the canvas.
  for (const Pixels& pixels : {Walk(low, 1000, high, 1001, 2160), Walk(low, 0, high, 2159, 2160),
                               Walk(1000, low, 1001, high, 2160)}) {
    EXPECT_FALSE(pixels.empty());
    EXPECT_LE(pixels.size(), 2160u);
    for (const auto& [x, y] : pixels) {
      EXPECT_TRUE(x >= 0 && x < 2160 && y >= 0 && y < 2160);
    }
  }
}

// Every line around a small canvas, in every band of its rows: a band walk
// paints exactly the plain walk's pixels in its rows.
TEST(LineWalk, EveryShortLineInEveryBandMatchesThePlainWalk) {
  const int64_t side = 6;
  for (int32_t x0 = -4; x0 <= 9; ++x0)
    for (int32_t y0 = -4; y0 <= 9; ++y0)
      for (int32_t x1 = -4; x1 <= 9; ++x1)
        for (int32_t y1 = -4; y1 <= 9; ++y1) {
          const Pixels plain = PlainWalk(x0, y0, x1, y1, side);
          for (int64_t begin = 0; begin < side; ++begin)
            for (int64_t end = begin + 1; end <= side; ++end)
              ASSERT_EQ(WalkInRows(x0, y0, x1, y1, side, begin, end), InRows(plain, begin, end))
                  << x0 << "," << y0 << " to " << x1 << "," << y1 << " in rows " << begin << "-"
                  << end;
        }
}

// Long lines, steep and shallow, from far off the canvas, cut into bands:
// each band matches, and the bands together give the whole walk.
TEST(LineWalk, LongLinesInBandsMatchThePlainWalk) {
  std::mt19937 random(8);
  std::uniform_int_distribution<int32_t> far(-400000, 400000), near(-50, 2210);
  const std::vector<int64_t> cuts = {0, 1, 2, 97, 500, 1080, 1081, 2000, 2159, 2160};
  for (int i = 0; i < 300; ++i) {
    auto& coordinate = i % 2 ? far : near;
    const int32_t x0 = coordinate(random), y0 = coordinate(random);
    const int32_t x1 = coordinate(random), y1 = coordinate(random);
    const Pixels plain = PlainWalk(x0, y0, x1, y1, 2160);
    Pixels joined;
    for (size_t b = 0; b + 1 < cuts.size(); ++b) {
      const Pixels band = WalkInRows(x0, y0, x1, y1, 2160, cuts[b], cuts[b + 1]);
      ASSERT_EQ(band, InRows(plain, cuts[b], cuts[b + 1]))
          << x0 << "," << y0 << " to " << x1 << "," << y1 << " in rows " << cuts[b] << "-"
          << cuts[b + 1];
      joined.insert(joined.end(), band.begin(), band.end());
    }
    std::sort(joined.begin(), joined.end());
    Pixels whole = plain;
    std::sort(whole.begin(), whole.end());
    ASSERT_EQ(joined, whole) << x0 << "," << y0 << " to " << x1 << "," << y1;
  }
}

// The extreme lines of four billion steps, in a band in the middle.
TEST(LineWalk, ExtremeEndsCrossABandExactly) {
  const int32_t low = std::numeric_limits<int32_t>::min();
  const int32_t high = std::numeric_limits<int32_t>::max();
  Pixels diagonal;
  for (int64_t t = 700; t < 900; ++t) diagonal.emplace_back(t, t);
  EXPECT_EQ(WalkInRows(low, low, high, high, 2160, 700, 900), diagonal);
  EXPECT_EQ(WalkInRows(high, high, low, low, 2160, 700, 900),
            Pixels(diagonal.rbegin(), diagonal.rend()));
  EXPECT_EQ(WalkInRows(5, low, 5, high, 2160, 6, 2160), Pixels{});
  EXPECT_EQ(WalkInRows(5, low, 5, high, 2160, 5, 6).size(), 2160u);
  for (const auto& [x0, y0, x1, y1] : {std::tuple{low, 1000, high, 1001},
                                       {low, 0, high, 2159},
                                       {1000, low, 1001, high},
                                       {low, low + 1, high, high},
                                       {low + 1, low, high, high}}) {
    const Pixels pixels = WalkInRows(x0, y0, x1, y1, 2160, 1000, 1010);
    for (const auto& [x, y] : pixels) EXPECT_TRUE(x >= 1000 && x < 1010 && y >= 0 && y < 2160);
    EXPECT_EQ(pixels, InRows(Walk(x0, y0, x1, y1, 2160), 1000, 1010))
        << x0 << "," << y0 << " to " << x1 << "," << y1;
  }
}

}  // namespace
