#include "drawing/layout.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "drawing/canvas.h"
#include "io/progress.h"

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

// The range with a 5% margin on each side onto the picture's side; an axis
// without extent puts every node on its centre line.
double Stretch(double value, Range range) {
  const double extent = range.max - range.min;
  if (extent == 0) return kCanvasSide / 2;
  const double width = extent * 1.1;
  const double margin = (width - extent) * 0.5;
  return (value - range.min + margin) / width * kCanvasSide;
}

}  // namespace

// Every computation follows one fixed order of operations, so that the same
// inputs give the same bits on every build.
NodePixels LayOut(Span<uint64_t> order, uint64_t n) {
  std::vector<double> xs(n), ys(n);
  NodePixels pixels{std::vector<int32_t>(n), std::vector<int32_t>(n), std::vector<uint8_t>(n)};
  {
    std::mt19937 generator(5489);
    ProgressReporter progress("Computing node positions");
    for (uint64_t j = 0; j < n; ++j) {
      const double base_radius = std::pow(static_cast<double>(n + 1 - j), 0.4);
      const double angle = UniformDraw(generator) * 6.283185307179586;
      const double factor = UniformDraw(generator) * 0.84 + 0.66;
      const double radius = factor * base_radius;
      const uint64_t v = order[j];
      xs[v] = std::sin(angle) * radius * 100;
      ys[v] = std::cos(angle) * radius * 100;
      pixels.colors[v] = ColorPosition(j, n);
      progress.tick();
    }
  }
  Range x_range{0, 0}, y_range{0, 0};  // stays so only without nodes
  {
    ProgressReporter progress("Computing image boundaries");
    if (n > 0) {
      x_range = {xs[0], xs[0]};
      y_range = {ys[0], ys[0]};
    }
    for (uint64_t i = 0; i < n; ++i) {
      x_range = {std::min(x_range.min, xs[i]), std::max(x_range.max, xs[i])};
      y_range = {std::min(y_range.min, ys[i]), std::max(y_range.max, ys[i])};
      progress.tick();
    }
  }
  {
    ProgressReporter progress("Converting coordinates");
    for (uint64_t i = 0; i < n; ++i) {
      xs[i] = Stretch(xs[i], x_range);
      ys[i] = Stretch(ys[i], y_range);
      progress.tick();
    }
  }
  for (uint64_t i = 0; i < n; ++i) {
    pixels.xs[i] = static_cast<int32_t>(xs[i]);
    pixels.ys[i] = static_cast<int32_t>(ys[i]);
  }
  return pixels;
}
