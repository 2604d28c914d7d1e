// Palette, blending and painting on the process-wide canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drawing/canvas.h"

namespace {

struct Pixel {
  int red, green, blue;
  bool operator==(const Pixel& o) const {
    return red == o.red && green == o.green && blue == o.blue;
  }
};
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "(" << p.red << ", " << p.green << ", " << p.blue << ")";
}

Pixel At(int64_t x, int64_t y) {
  const unsigned char* p = CanvasPixels() + (x * kCanvasSide + y) * 3;
  return {p[0], p[1], p[2]};
}

const Pixel kWhite{255, 255, 255};

TEST(Canvas, PaletteRunsFromDarkToLightBlue) {
  const struct {
    uint8_t position;
    Pixel color;
  } cases[] = {{0, {0, 4, 40}}, {128, {0, 41, 93}}, {255, {0, 79, 146}}, {7, {0, 6, 42}}};
  for (const auto& c : cases) {
    const Rgb rgb = PaletteColor(c.position);
    EXPECT_EQ((Pixel{rgb.red, rgb.green, rgb.blue}), c.color) << int(c.position);
  }
}

// Every old value of every channel, for a few colours and weights.
TEST(Canvas, BrushTablesHoldTheBlendingFormula) {
  for (const Rgb color : {PaletteColor(0), PaletteColor(200), kHighlightColor, Rgb{255, 1, 128}})
    for (const unsigned weight : {0u, 1u, 16u, 100u, 255u}) {
      const Brush brush(color, weight);
      for (int old = 0; old < 256; ++old) {
        unsigned char pixel[3] = {static_cast<unsigned char>(old), static_cast<unsigned char>(old),
                                  static_cast<unsigned char>(old)};
        brush.Blend(pixel);
        const auto blend = [&](int k) {
          return (old * (255 - int(weight)) + k * int(weight)) / 255;
        };
        ASSERT_EQ((Pixel{pixel[0], pixel[1], pixel[2]}),
                  (Pixel{blend(color.red), blend(color.green), blend(color.blue)}))
            << old << " at weight " << weight;
      }
    }
}

TEST(Canvas, BlendingOverWhiteGivesTheDocumentedPixels) {
  ClearCanvas();
  PaintPixel(0, 0, Brush(PaletteColor(255), 255));
  PaintPixel(1, 1, Brush(PaletteColor(0), 16));
  PaintPixel(2, 2, Brush(kHighlightColor, 16));
  PaintPixel(3, 3, Brush(kHighlightColor, 1));
  PaintPixel(4, 4, Brush(PaletteColor(0), 16));
  PaintPixel(4, 4, Brush(PaletteColor(0), 16));
  PaintPixel(2159, 2159, Brush(kHighlightColor, 0));
  EXPECT_EQ(At(0, 0), (Pixel{0, 79, 146}));
  EXPECT_EQ(At(1, 1), (Pixel{239, 239, 241}));
  EXPECT_EQ(At(2, 2), (Pixel{250, 239, 249}));
  EXPECT_EQ(At(3, 3), (Pixel{254, 254, 254}));
  // Integer steps: (239 * 239 + 0 * 16) / 255 = 224 for red.
  EXPECT_EQ(At(4, 4), (Pixel{224, 224, 228}));
  EXPECT_EQ(At(2159, 2159), kWhite);
  EXPECT_EQ(At(0, 1), kWhite);
}

TEST(Canvas, PaintingOffTheCanvasChangesNothing) {
  ClearCanvas();
  const std::vector<unsigned char> white(CanvasPixels(), CanvasPixels() + kCanvasBytes);
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {2160, 0}, {0, 2160}, {-5000, 9000}})
    PaintPixel(x, y, Brush(PaletteColor(0), 255));
  PaintLine(-10, -10, -10, 3000, Brush(PaletteColor(0), 255));
  PaintLine(2160, -5, 2160, 5000, Brush(PaletteColor(0), 255));
  EXPECT_EQ(std::memcmp(white.data(), CanvasPixels(), kCanvasBytes), 0);
}

TEST(Canvas, ALineBlendsEachOfItsPixelsOnce) {
  ClearCanvas();
  PaintLine(10, 20, 10, 29, Brush(PaletteColor(0), 16));
  for (int64_t y = 18; y <= 31; ++y)
    EXPECT_EQ(At(10, y), (y >= 20 && y <= 29 ? Pixel{239, 239, 241} : kWhite)) << y;
  // The row index is x: the line runs along row 10.
  EXPECT_EQ(At(11, 20), kWhite);
  // A line from the edge of the canvas into it: the on-canvas part only.
  PaintLine(-3, 100, 4, 100, Brush(PaletteColor(0), 16));
  for (int64_t x = 0; x <= 5; ++x)
    EXPECT_EQ(At(x, 100), (x <= 4 ? Pixel{239, 239, 241} : kWhite)) << x;
}

}  // namespace
