#include "drawing/canvas.h"

#include <cstring>

#include "drawing/line.h"

namespace {

unsigned char img[kCanvasBytes];

void Blend(int64_t x, int64_t y, Rgb color, unsigned weight) {
  unsigned char* pixel = img + (x * kCanvasSide + y) * 3;
  const unsigned keep = 255 - weight;
  pixel[0] = static_cast<unsigned char>((pixel[0] * keep + color.red * weight) / 255);
  pixel[1] = static_cast<unsigned char>((pixel[1] * keep + color.green * weight) / 255);
  pixel[2] = static_cast<unsigned char>((pixel[2] * keep + color.blue * weight) / 255);
}

}  // namespace

void ClearCanvas() { std::memset(img, 255, sizeof img); }

void PaintPixel(int32_t x, int32_t y, Rgb color, unsigned weight) {
  if (x >= 0 && x < kCanvasSide && y >= 0 && y < kCanvasSide) Blend(x, y, color, weight);
}

void PaintLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb color, unsigned weight) {
  ForEachLinePixel(x0, y0, x1, y1, kCanvasSide,
                   [&](int64_t x, int64_t y) { Blend(x, y, color, weight); });
}

const unsigned char* CanvasPixels() { return img; }
