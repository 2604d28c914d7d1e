#include "drawing/layout.h"

#include <algorithm>
#include <cmath>

#include "drawing/canvas.h"
#include "drawing/mt19937_blocks.h"
#include "graph/memory_limit.h"
#include "io/progress.h"
#include "util/for_each_block.h"
#include "util/grains.h"
#include "util/phase.h"

namespace {

// Uniform in [0, 1) with 53 bits, from two outputs; the first is the low half.
double UniformDraw(Mt19937Blocks& generator) {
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

// The range of two parts.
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

constexpr uint32_t kUnplaced = ~uint32_t{0};  // above every place: n is below 2^32

// The positions before stretching, by place in the order, the last place of
// each node in the order, and the range of each axis over the nodes.
struct DiscPositions {
  std::vector<double> xs, ys;
  std::vector<uint32_t> place;
  Range x_range{0, 0}, y_range{0, 0};  // stays so only without nodes

  // A node that the order does not list stays at the origin.
  double X(uint64_t v) const { return place[v] == kUnplaced ? 0.0 : xs[place[v]]; }
  double Y(uint64_t v) const { return place[v] == kUnplaced ? 0.0 : ys[place[v]]; }
};

// The disc positions and colours of order[0, n). The generator's stream is
// one sequence, so one loop takes the draws of every place in order and
// stores them there, one write after the other, and notes the place at its
// node: a node listed twice keeps those of its last place, as the plain
// loop that stores its values at the node would. The threads then turn the
// draws of each node's last place into its position, each range of places
// also finding its extent. The extents are found without regard to order:
// the sign of a zero bound, the one thing their order could change, is lost
// when the margin is added in Stretch.
DiscPositions PlaceOnDiscs(Span<uint64_t> order, uint64_t n, std::vector<uint8_t>& colors) {
  DiscPositions disc{std::vector<double>(n), std::vector<double>(n),
                     std::vector<uint32_t>(n, kUnplaced)};
  {
    ProgressReporter progress("Computing node positions");
    Mt19937Blocks generator(5489);
    for (uint64_t j = 0; j < n; ++j) {
      disc.xs[j] = UniformDraw(generator);  // the angle's draw
      disc.ys[j] = UniformDraw(generator);  // the radius factor's draw
      disc.place[order[j]] = static_cast<uint32_t>(j);
    }
    struct Extent {
      Range x, y;
      uint64_t placed = 0;
    };
    const uint64_t ranges = (n + grain::kLayoutNodes - 1) / grain::kLayoutNodes;
    std::vector<Extent> extents(ranges);
    ForEachBlock(n, grain::kLayoutNodes, [&](uint64_t r, uint64_t begin, uint64_t end) {
      Extent extent;  // kept apart from the other threads' until the end
      for (uint64_t j = begin; j < end; ++j) {
        const uint64_t v = order[j];
        if (disc.place[v] != j) continue;
        const double base_radius = std::pow(static_cast<double>(n + 1 - j), 0.4);
        const double angle = disc.xs[j] * 6.283185307179586;
        const double factor = disc.ys[j] * 0.84 + 0.66;
        const double radius = factor * base_radius;
        const double x = std::sin(angle) * radius * 100;
        const double y = std::cos(angle) * radius * 100;
        disc.xs[j] = x;
        disc.ys[j] = y;
        colors[v] = ColorPosition(j, n);
        extent.x = extent.placed == 0 ? Range{x, x} : Combine(extent.x, Range{x, x});
        extent.y = extent.placed == 0 ? Range{y, y} : Combine(extent.y, Range{y, y});
        ++extent.placed;
      }
      extents[r] = extent;
      progress.advance(end - begin);
    });
    uint64_t placed = 0;
    for (const Extent& extent : extents) {
      if (extent.placed == 0) continue;
      disc.x_range = placed == 0 ? extent.x : Combine(disc.x_range, extent.x);
      disc.y_range = placed == 0 ? extent.y : Combine(disc.y_range, extent.y);
      placed += extent.placed;
    }
    if (placed < n) {  // the nodes at the origin
      disc.x_range = Combine(disc.x_range, Range{0, 0});
      disc.y_range = Combine(disc.y_range, Range{0, 0});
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
      pixels.xs[i] = static_cast<int32_t>(Stretch(disc.X(i), disc.x_range));
      pixels.ys[i] = static_cast<int32_t>(Stretch(disc.Y(i), disc.y_range));
    }
    progress.advance(end - begin);
  });
  return pixels;
}
