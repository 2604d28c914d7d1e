// The node layout against a straightforward computation of the same rules
// with the standard library's own 64-bit canonical draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "drawing/layout.h"

namespace {

NodePixels Reference(const std::vector<uint64_t>& order) {
  const size_t n = order.size();
  std::mt19937 generator;  // default seed
  std::vector<double> x(n), y(n);
  NodePixels expected{std::vector<int32_t>(n), std::vector<int32_t>(n), std::vector<uint8_t>(n)};
  for (size_t j = 0; j < n; ++j) {
    const double angle = std::generate_canonical<double, 64>(generator) * 6.283185307179586;
    const double factor = std::generate_canonical<double, 64>(generator) * 0.84 + 0.66;
    const double radius = factor * std::pow(double(n + 1 - j), 0.4);
    x[order[j]] = std::sin(angle) * radius * 100;
    y[order[j]] = std::cos(angle) * radius * 100;
    expected.colors[order[j]] = static_cast<uint8_t>(
        (std::exp2((double(j) / double(n) - 1) * 10) - 0.0009765625) / 0.9990234375 * 255);
  }
  const auto to_pixels = [](const std::vector<double>& values, std::vector<int32_t>& pixels) {
    const double low = *std::min_element(values.begin(), values.end());
    const double high = *std::max_element(values.begin(), values.end());
    const double width = (high - low) * 1.1, margin = (width - (high - low)) * 0.5;
    for (size_t i = 0; i < values.size(); ++i)
      pixels[i] = static_cast<int32_t>((values[i] - low + margin) / width * 2160);
  };
  to_pixels(x, expected.xs);
  to_pixels(y, expected.ys);
  return expected;
}

NodePixels LayOut(const std::vector<uint64_t>& order) {
  return LayOut(Span<uint64_t>(order.data(), order.size()), order.size());
}

std::vector<uint64_t> ShuffledOrder(size_t n) {
  std::vector<uint64_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  return order;
}

TEST(Layout, MatchesTheStraightforwardComputation) {
  for (const std::vector<uint64_t>& order :
       {std::vector<uint64_t>{4, 3, 2, 1, 0}, {1, 0}, ShuffledOrder(1000)}) {
    const NodePixels layout = LayOut(order), expected = Reference(order);
    EXPECT_EQ(layout.xs, expected.xs) << order.size();
    EXPECT_EQ(layout.ys, expected.ys) << order.size();
    EXPECT_EQ(layout.colors, expected.colors) << order.size();
  }
  // By hand for five nodes: position j gives (2^(2j - 10) - 2^-10) / (1 - 2^-10) * 255,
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

}  // namespace
