#pragma once
// The process-wide picture being drawn: a fixed square of RGB pixels, row by
// row, where the row is a pixel x coordinate and the column a pixel y
// coordinate. Painting blends a colour into a pixel with a weight of 0 to 255
// in integer arithmetic; pixels off the canvas are skipped.
#include <cstdint>

constexpr int64_t kCanvasSide = 2160;
constexpr uint64_t kCanvasBytes = kCanvasSide * kCanvasSide * 3;

struct Rgb {
  uint8_t red, green, blue;
};

constexpr Rgb kHighlightColor{189, 0, 162};

// The rows [begin, end) of the canvas: a band that one thread paints alone.
struct Rows {
  int64_t begin, end;
};
constexpr Rows kAllRows{0, kCanvasSide};

// Colour position 0 to 255 on the ramp from (0, 4, 40) to (0, 79, 146).
constexpr Rgb PaletteColor(uint8_t position) {
  const unsigned c = position;
  return Rgb{0, static_cast<uint8_t>((c * 79 + (255 - c) * 4) / 255),
             static_cast<uint8_t>((c * 146 + (255 - c) * 40) / 255)};
}

// One colour at one weight: each channel becomes
// (old * (255 - weight) + colour * weight) / 255, looked up in a table of
// the 256 old values, since a line blends the same brush into every pixel.
class Brush {
 public:
  Brush(Rgb color, unsigned weight);

  void Blend(unsigned char* pixel) const {
    pixel[0] = channels_[0][pixel[0]];
    pixel[1] = channels_[1][pixel[1]];
    pixel[2] = channels_[2][pixel[2]];
  }

 private:
  uint8_t channels_[3][256];
};

// Every byte 255: white.
void ClearCanvas();

// Painting in a band of rows skips the pixels outside it as if they were off
// the canvas.
void PaintPixel(int32_t x, int32_t y, const Brush& brush, Rows rows = kAllRows);

// Blends every pixel of the line between the two points, both ends included,
// once (see ForEachLinePixelInRows).
void PaintLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Brush& brush,
               Rows rows = kAllRows);

// kCanvasBytes bytes: row 0 from column 0 on, then row 1, and so on.
const unsigned char* CanvasPixels();
