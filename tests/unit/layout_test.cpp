// The node layout: small orders worked by hand, the shape of a large one, and
// the parallel layout against a plain loop at several thread counts.
#include "drawing/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "drawing/mt19937_blocks.h"
#include "scoped_threads.h"
#include "util/parallel.h"

namespace {

NodePixels LayOut(const std::vector<uint64_t>& order) {
  return LayOut(Span<uint64_t>(order.data(), order.size()), order.size(), 0);
}

std::vector<uint64_t> ShuffledOrder(size_t n) {
  std::vector<uint64_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  return order;
}

// Worked by hand. A draw takes two outputs of the default-seeded generator,
// the second the high half, so it is about second / 2^32: the angle draw a (in
// turns) and the factor draw f at position j are 581869302 / 2^32 = .13548 and
// 3586334585 / 2^32 = .83501 at 0, .96887 and .22103 at 1, .30817 and .54722
// at 2. The radius is r = (0.66 + 0.84 f) (n + 1 - j)^0.4, x = 100 r sin(2 pi a)
// and y = 100 r cos(2 pi a). For three nodes:
//   j = 0: r = 1.3614 * 4^0.4 = 2.3703, x = .75209 * 237.03 = 178.27, y = .65906 * 237.03 = 156.22
//   j = 1: r = .84567 * 3^0.4 = 1.3123, x = -.19437 * 131.23 = -25.51, y = .98093 * 131.23 = 128.73
//   j = 2: r = 1.1197 * 2^0.4 = 1.4774, x = .93395 * 147.74 = 137.98, y = -.35739 * 147.74 = -52.80
// A value v becomes ((v - min) / (max - min) + 0.05) / 1.1 * 2160, rounded
// down: 98.18 at the minimum, 2061.8 at the maximum, and in between
// x = (163.49 / 203.78 + .05) / 1.1 * 2160 = 1673.6 and
// y = (181.53 / 209.02 + .05) / 1.1 * 2160 = 1803.6. Colours are
// (2^((j / n - 1) * 10) - 2^-10) / (1 - 2^-10) * 255: 0, then
// (2^-6.667 - 2^-10) / .99902 * 255 = 2.26 and (2^-3.333 - 2^-10) / .99902 * 255 = 25.07.
// Two nodes draw the same first values with radii of 3^0.4 and 2^0.4:
// x = 158.89 and -21.69, y = 139.24 and 109.46, so the first node takes the
// maximum of both axes and the second the minimum; the second colour is
// (2^-5 - 2^-10) / (1 - 2^-10) * 255 = 31 / 1023 * 255 = 7.73.
TEST(Layout, SmallOrdersWorkedByHand) {
  const struct {
    std::vector<uint64_t> order;
    std::vector<int32_t> xs, ys;
    std::vector<uint8_t> colors;
  } cases[] = {
      {{2, 0, 1}, {98, 1673, 2061}, {1803, 98, 2061}, {2, 25, 0}},
      {{1, 0}, {98, 2061}, {98, 2061}, {7, 0}},
  };
  for (const auto& c : cases) {
    const NodePixels layout = LayOut(c.order);
    EXPECT_EQ(layout.xs, c.xs) << c.order.size();
    EXPECT_EQ(layout.ys, c.ys) << c.order.size();
    EXPECT_EQ(layout.colors, c.colors) << c.order.size();
  }
  // Five nodes: position j gives (2^(2j - 10) - 2^-10) / (1 - 2^-10) * 255,
  // so 63 for node 0 at position 4, then 15, 3, 0 and 0.
  const NodePixels tiny = LayOut(std::vector<uint64_t>{4, 3, 2, 1, 0});
  EXPECT_EQ(tiny.colors, (std::vector<uint8_t>{63, 15, 3, 0, 0}));
}

TEST(Layout, StretchesEachAxisOntoTheMarginedSquare) {
  const std::vector<uint64_t> order = ShuffledOrder(1000);
  const NodePixels layout = LayOut(order);
  for (const std::vector<int32_t>& axis : {layout.xs, layout.ys}) {
    EXPECT_EQ(*std::min_element(axis.begin(), axis.end()), 98);
    EXPECT_EQ(*std::max_element(axis.begin(), axis.end()), 2061);
  }
}

TEST(Layout, ColourPositionsGrowAlongTheOrderBelow255) {
  const std::vector<uint64_t> order = ShuffledOrder(1000);
  const NodePixels layout = LayOut(order);
  EXPECT_EQ(layout.colors[order.front()], 0);
  EXPECT_EQ(layout.colors[order.back()], 253);
  for (size_t j = 1; j < order.size(); ++j)
    EXPECT_LE(layout.colors[order[j - 1]], layout.colors[order[j]]);
  const NodePixels two = LayOut(std::vector<uint64_t>{1, 0});
  EXPECT_EQ(two.colors, (std::vector<uint8_t>{7, 0}));
}

TEST(Layout, AxesWithoutExtentUseTheCentreLine) {
  const NodePixels one = LayOut(std::vector<uint64_t>{0});
  EXPECT_EQ(one.xs, std::vector<int32_t>{1080});
  EXPECT_EQ(one.ys, std::vector<int32_t>{1080});
  EXPECT_EQ(one.colors, std::vector<uint8_t>{0});
  const NodePixels none = LayOut(std::vector<uint64_t>{});
  EXPECT_TRUE(none.xs.empty() && none.ys.empty() && none.colors.empty());
}

// The generator against the library's engine: seeds of one word, the words
// of many refills (each refill is 624 of them).
TEST(Layout, GeneratorGivesTheStreamOfTheLibrarysMt19937) {
  for (const uint32_t seed : {5489u, 0u, 1u, 4294967295u}) {
    std::mt19937 expected(seed);
    Mt19937Blocks generator(seed);
    for (int k = 0; k < 624 * 40 + 7; ++k)
      ASSERT_EQ(generator(), expected()) << "word " << k << " of seed " << seed;
  }
}

// The layout as one plain loop per phase over one generator stream.
NodePixels PlainLayOut(const std::vector<uint64_t>& order, uint64_t n) {
  std::vector<double> xs(n), ys(n);
  NodePixels pixels{std::vector<int32_t>(n), std::vector<int32_t>(n), std::vector<uint8_t>(n)};
  std::mt19937 generator(5489);
  const auto draw = [&generator] {
    const double low = generator();
    const double high = generator();
    return (low + high * 4294967296.0) * 0x1p-64;
  };
  for (uint64_t j = 0; j < n; ++j) {
    const double base_radius = std::pow(static_cast<double>(n + 1 - j), 0.4);
    const double angle = draw() * 6.283185307179586;
    const double radius = (draw() * 0.84 + 0.66) * base_radius;
    xs[order[j]] = std::sin(angle) * radius * 100;
    ys[order[j]] = std::cos(angle) * radius * 100;
    const double exponent = (static_cast<double>(j) / static_cast<double>(n) - 1) * 10;
    pixels.colors[order[j]] =
        static_cast<uint8_t>((std::exp2(exponent) - 0.0009765625) / 0.9990234375 * 255);
  }
  for (std::vector<double>* axis : {&xs, &ys}) {
    double low = (*axis)[0], high = (*axis)[0];
    for (const double v : *axis) low = std::min(low, v), high = std::max(high, v);
    for (double& v : *axis) {
      const double extent = high - low, width = extent * 1.1;
      v = extent == 0 ? 1080 : (v - low + (width - extent) * 0.5) / width * 2160;
    }
  }
  for (uint64_t i = 0; i < n; ++i) {
    pixels.xs[i] = static_cast<int32_t>(xs[i]);
    pixels.ys[i] = static_cast<int32_t>(ys[i]);
  }
  return pixels;
}

// Orders of many ranges of nodes, and orders that list a node twice
// (its last place counts) or never (it keeps position 0 and colour 0).
TEST(Layout, EveryThreadCountGivesThePlainLoopsLayout) {
  std::mt19937 random(12);
  std::vector<uint64_t> repeats(300000);
  for (uint64_t& id : repeats) id = random() % 200000;
  const struct {
    const char* what;
    std::vector<uint64_t> order;
  } cases[] = {
      {"shuffled, many ranges", ShuffledOrder(300000)},
      {"ids repeated and missing", repeats},
      {"a few nodes", ShuffledOrder(7)},
  };
  for (const auto& c : cases) {
    const NodePixels expected = PlainLayOut(c.order, c.order.size());
    for (const unsigned threads : {1u, 3u, 8u}) {
      const ScopedThreads scope(threads);
      const NodePixels layout = LayOut(c.order);
      EXPECT_TRUE(layout.xs == expected.xs) << c.what << " at " << threads;
      EXPECT_TRUE(layout.ys == expected.ys) << c.what << " at " << threads;
      EXPECT_TRUE(layout.colors == expected.colors) << c.what << " at " << threads;
    }
  }
}

}  // namespace
