#include "drawing/banded_strokes.h"

#include <cstdlib>

#include "drawing/row_bands.h"
#include "util/exclusive_scan.h"

namespace {

// The rows [first, last] of the canvas that the stroke may reach; none when
// first > last.
struct RowSpan {
  int64_t first, last;
};

RowSpan RowsOf(const Stroke& stroke) {
  return {std::max<int64_t>(0, std::min(stroke.x0, stroke.x1)),
          std::min<int64_t>(kCanvasSide - 1, std::max(stroke.x0, stroke.x1))};
}

// A line across rows a to b puts about (its longer extent + 1) / (b - a + 1)
// pixels in each.
int64_t PixelsPerRow(const Stroke& stroke) {
  const int64_t dx = std::abs(int64_t{stroke.x0} - stroke.x1);
  const int64_t dy = std::abs(int64_t{stroke.y0} - stroke.y1);
  return std::min<int64_t>(kCanvasSide, dy / (dx + 1) + 1);
}

// What a stroke costs in each band it reaches before its first pixel there,
// in pixels: painting rmat20's lines in 15 bands, 6.8 of them a line, took
// 41 ns more a band reached than in one band, and a pixel takes about 2 ns.
constexpr uint64_t kStrokeSetupPixels = 20;

RowWork WorkByRow(const Stroke* strokes, uint64_t count, unsigned threads) {
  RowWork work{std::vector<uint64_t>(kCanvasSide), std::vector<uint64_t>(kCanvasSide),
               std::vector<uint64_t>(kCanvasSide)};
#pragma omp parallel num_threads(threads)
  {
    // The change of the pixels at each row, and the strokes starting and
    // ending there.
    std::vector<int64_t> steps(kCanvasSide + 1);
    std::vector<uint64_t> firsts(kCanvasSide), lasts(kCanvasSide);
#pragma omp for schedule(static)
    for (uint64_t i = 0; i < count; ++i) {
      const RowSpan span = RowsOf(strokes[i]);
      if (span.first > span.last) continue;
      const int64_t per_row = PixelsPerRow(strokes[i]);
      steps[span.first] += per_row;
      steps[span.last + 1] -= per_row;
      ++firsts[span.first];
      ++lasts[span.last];
    }
#pragma omp critical
    {
      int64_t running = 0;
      for (int64_t row = 0; row < kCanvasSide; ++row) {
        running += steps[row];
        work.pixels[row] += static_cast<uint64_t>(running);
        work.firsts[row] += firsts[row];
        work.lasts[row] += lasts[row];
      }
    }
  }
  return work;
}

}  // namespace

void PaintStrokesInBands(const Stroke* strokes, uint64_t count, const std::vector<Brush>& brushes,
                         unsigned threads, BandLists& lists) {
  const std::vector<Rows> bands =
      BandsOfLeastWork(WorkByRow(strokes, count, threads), kStrokeSetupPixels, threads);
  const uint64_t band_count = bands.size();
  std::vector<int32_t> band_of_row(kCanvasSide);
  for (uint64_t b = 0; b < band_count; ++b)
    for (int64_t row = bands[b].begin; row < bands[b].end; ++row)
      band_of_row[row] = static_cast<int32_t>(b);
  const auto for_each_band = [&](const Stroke& stroke, auto&& visit) {
    const RowSpan span = RowsOf(stroke);
    if (span.first <= span.last)
      for (int32_t b = band_of_row[span.first]; b <= band_of_row[span.last]; ++b) visit(b);
  };

  // The places of slice s of the strokes that reach band b start at
  // lists.strokes[offsets[s * band_count + b]]: counted, then filled, so
  // that the lists grow between the parallel passes.
  const uint64_t slice = (count + threads - 1) / threads;
  const auto slice_begin = [&](uint64_t s) { return std::min(count, s * slice); };
  std::vector<uint64_t>& offsets = lists.offsets;
  offsets.assign(threads * band_count + 1, 0);
#pragma omp parallel for num_threads(threads) schedule(static, 1)
  for (uint64_t s = 0; s < threads; ++s) {
    uint64_t counts[kMostThreads] = {};
    for (uint64_t i = slice_begin(s); i < slice_begin(s + 1); ++i)
      for_each_band(strokes[i], [&](int32_t b) { ++counts[b]; });
    std::copy_n(counts, band_count, &offsets[s * band_count]);
  }
  ExclusiveScan(offsets.data(), offsets.size());
  lists.strokes.resize(offsets.back());
#pragma omp parallel for num_threads(threads) schedule(static, 1)
  for (uint64_t s = 0; s < threads; ++s) {
    uint64_t places[kMostThreads];
    std::copy_n(&offsets[s * band_count], band_count, places);
    for (uint64_t i = slice_begin(s); i < slice_begin(s + 1); ++i)
      for_each_band(strokes[i],
                    [&](int32_t b) { lists.strokes[places[b]++] = static_cast<uint32_t>(i); });
  }

#pragma omp parallel for num_threads(threads) schedule(static, 1)
  for (uint64_t b = 0; b < band_count; ++b)
    for (uint64_t s = 0; s < threads; ++s)
      for (uint64_t k = offsets[s * band_count + b]; k < offsets[s * band_count + b + 1]; ++k)
        PaintStroke(strokes[lists.strokes[k]], brushes, bands[b]);
}
