#include "drawing/canvas.h"

#include <cstring>

#include "drawing/line.h"
#include "util/huge_pages.h"

namespace {

// Aligned to huge pages: a line running across rows touches a new 4 KiB page
// on every pixel.
alignas(1 << 21) unsigned char img[kCanvasBytes];

unsigned char* PixelAddress(int64_t x, int64_t y) { return img + (x * kCanvasSide + y) * 3; }

}  // namespace

Brush::Brush(Rgb color, unsigned weight) {
  const unsigned keep = 255 - weight;
  const uint8_t values[3] = {color.red, color.green, color.blue};
  for (int channel = 0; channel < 3; ++channel)
    for (unsigned old = 0; old < 256; ++old)
      channels_[channel][old] = static_cast<uint8_t>((old * keep + values[channel] * weight) / 255);
}

void ClearCanvas() {
  // Only a hint: without huge pages the canvas works the same, slower.
  AdviseHugePages(img, sizeof img);
  std::memset(img, 255, sizeof img);
}

void PaintPixel(int32_t x, int32_t y, const Brush& brush, Rows rows) {
  if (x >= rows.begin && x < rows.end && y >= 0 && y < kCanvasSide) brush.Blend(PixelAddress(x, y));
}

void PaintLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Brush& brush, Rows rows) {
  ForEachLinePixelInRows(x0, y0, x1, y1, kCanvasSide, rows.begin, rows.end,
                         [&brush](int64_t x, int64_t y) { brush.Blend(PixelAddress(x, y)); });
}

const unsigned char* CanvasPixels() { return img; }
