#include "drawing/layout.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "drawing/canvas.h"
#include "graph/memory_limit.h"
#include "io/progress.h"
#include "util/for_each_block.h"
#include "util/grains.h"
#include "util/phase.h"

namespace {

// Uniform in [0, 1) with 53 bits, from two outputs; the first is the low half.
double UniformDraw(std::mt19937& generator) {
  const double low = generator();
  const double high = generator();
  return (low + high * 4294967296.0) * 0x1p-64;
}

// 0 at position 0, growing exponentially along the order and staying below 255.
uint8_t ColorPosition(uint64_t j, uint64_t n) {
  const double exponent = (static_cast<double>(j) / static_cast<double>(n) - 1) * 10;
  return static_cast<uint8_t>((std::exp2(exponent) - 0.0009765625) / 0.9990234375 * 255);
}

struct Range {
  double min, max;
};

// The smallest and largest of values[begin, end), end > begin, one pass from
// the first.
Range RangeOf(const std::vector<double>& values, uint64_t begin, uint64_t end) {
  Range range{values[begin], values[begin]};
  for (uint64_t i = begin; i < end; ++i)
    range = {std::min(range.min, values[i]), std::max(range.max, values[i])};
  return range;
}

// The range of two parts, the first part's values first: std::min and
// std::max keep the first of equal values, as one pass over both would.
Range Combine(Range first, Range second) {
  return {std::min(first.min, second.min), std::max(first.max, second.max)};
}

// The range with a 5% margin on each side onto the picture's side; an axis
// without extent puts every node on its centre line.
double Stretch(double value, Range range) {
  const double extent = range.max - range.min;
  if (extent == 0) return kCanvasSide / 2;
  const double width = extent * 1.1;
  const double margin = (width - extent) * 0.5;
  return (value - range.min + margin) / width * kCanvasSide;
}

// The positions before stretching, and the range of each axis over them.
struct DiscPositions {
  std::vector<double> xs, ys;
  Range x_range{0, 0}, y_range{0, 0};  // stays so only without nodes
};

constexpr uint32_t kUnplaced = ~uint32_t{0};  // above every place: n is below 2^32

// The disc positions and colours of order[0, n). The generator's stream is
// one sequence, so one loop takes every node's draws in order and parks them
// at the node, as the plain loop stores its values there: a node listed twice
// keeps those of its last place. The threads then turn the draws into
// positions node by node, each range of nodes also finding its extent, and
// the ranges are combined in order: the same values, down to the sign of a
// zero, as one pass from the first node.
DiscPositions PlaceOnDiscs(Span<uint64_t> order, uint64_t n, std::vector<uint8_t>& colors) {
  DiscPositions disc{std::vector<double>(n), std::vector<double>(n)};
  {
    ProgressReporter progress("Computing node positions");
    std::vector<uint32_t> place(n, kUnplaced);  // the last position in the order
    std::mt19937 generator(5489);
    for (uint64_t j = 0; j < n; ++j) {
      const uint64_t v = order[j];
      disc.xs[v] = UniformDraw(generator);  // the angle's draw
      disc.ys[v] = UniformDraw(generator);  // the radius factor's draw
      place[v] = static_cast<uint32_t>(j);
    }
    const uint64_t ranges = (n + grain::kLayoutNodes - 1) / grain::kLayoutNodes;
    std::vector<Range> x_ranges(ranges), y_ranges(ranges);
    ForEachBlock(n, grain::kLayoutNodes, [&](uint64_t r, uint64_t begin, uint64_t end) {
      for (uint64_t v = begin; v < end; ++v) {
        if (place[v] == kUnplaced) continue;
        const uint64_t j = place[v];
        const double base_radius = std::pow(static_cast<double>(n + 1 - j), 0.4);
        const double angle = disc.xs[v] * 6.283185307179586;
        const double factor = disc.ys[v] * 0.84 + 0.66;
        const double radius = factor * base_radius;
        disc.xs[v] = std::sin(angle) * radius * 100;
        disc.ys[v] = std::cos(angle) * radius * 100;
        colors[v] = ColorPosition(j, n);
      }
      x_ranges[r] = RangeOf(disc.xs, begin, end);
      y_ranges[r] = RangeOf(disc.ys, begin, end);
      progress.advance(end - begin);
    });
    if (n > 0) {
      disc.x_range = x_ranges[0];
      disc.y_range = y_ranges[0];
    }
    for (uint64_t r = 0; r < ranges; ++r) {
      disc.x_range = Combine(disc.x_range, x_ranges[r]);
      disc.y_range = Combine(disc.y_range, y_ranges[r]);
    }
  }
  // Found with the positions; the phase keeps its place among the others.
  ProgressReporter("Computing image boundaries").advance(n);
  return disc;
}

}  // namespace

// Every computation follows one fixed order of operations, so that the same
// inputs give the same bits on every build and at every thread count.
NodePixels LayOut(Span<uint64_t> order, uint64_t n, uint64_t held) {
  const ScopedPhase phase("laying out the nodes");
  CheckNodeArraysFit(n, kLayoutBytesPerNode);
  CheckPeakFits("computing the layout", n, held + n * kLayoutBytesPerNode);
  NodePixels pixels{std::vector<int32_t>(n), std::vector<int32_t>(n), std::vector<uint8_t>(n)};
  const DiscPositions disc = PlaceOnDiscs(order, n, pixels.colors);
  ProgressReporter progress("Converting coordinates");
  ForEachBlock(n, grain::kLayoutNodes, [&](uint64_t, uint64_t begin, uint64_t end) {
    for (uint64_t i = begin; i < end; ++i) {
      pixels.xs[i] = static_cast<int32_t>(Stretch(disc.xs[i], disc.x_range));
      pixels.ys[i] = static_cast<int32_t>(Stretch(disc.ys[i], disc.y_range));
    }
    progress.advance(end - begin);
  });
  return pixels;
}
