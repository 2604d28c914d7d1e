// Palette, blending and painting on the process-wide canvas.
#include "drawing/canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

// Each channel is (old * (255 - weight) + colour * weight) / 255, rounded
// down; every channel of a case has its own old value and colour, so a table
// built for the wrong channel shows.
TEST(Canvas, BrushBlendsEachChannelWithTheWeight) {
  const struct {
    Rgb color;
    unsigned weight;
    Pixel old, blended;
  } cases[] = {
      // Weight 0 keeps the pixel, 255 replaces it.
      {{255, 1, 128}, 0, {0, 77, 255}, {0, 77, 255}},
      {{255, 1, 128}, 255, {0, 77, 255}, {255, 1, 128}},
      // Exact: 255 * 51 / 255 = 51, 250 * 204 / 255 = 200, 10 * 204 / 255 = 8.
      {{255, 0, 0}, 51, {0, 250, 10}, {51, 200, 8}},
      // Just past a half, rounded down: 1 * 127 / 255 = 0.498,
      // (254 * 127 + 255 * 128) / 255 = 254.502, (255 * 127 + 1 * 128) / 255 = 127.502.
      {{0, 255, 1}, 128, {1, 254, 255}, {0, 254, 127}},
      // 255 * 1 / 255 = 1 and 255 * 254 / 255 = 254: 254 does not reach the colour.
      {{0, 0, 255}, 254, {255, 0, 0}, {1, 0, 254}},
      // 0 + 255 * 100 / 255 = 100, (200 * 155 + 1 * 100) / 255 = 121.96, and a
      // colour equal to the old value keeps it: 128 * 255 / 255 = 128.
      {{255, 1, 128}, 100, {0, 200, 128}, {100, 121, 128}},
  };
  for (const auto& c : cases) {
    unsigned char pixel[3] = {static_cast<unsigned char>(c.old.red),
                              static_cast<unsigned char>(c.old.green),
                              static_cast<unsigned char>(c.old.blue)};
    Brush(c.color, c.weight).Blend(pixel);
    EXPECT_EQ((Pixel{pixel[0], pixel[1], pixel[2]}), c.blended)
        << c.old << " at weight " << c.weight;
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
