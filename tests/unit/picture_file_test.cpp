// The picture writer: PPM bytes, the PNG read back, and failed writes.
#include "drawing/picture_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/canvas.h"
#include "temp_dir.h"

namespace {

// Paints the one canvas shared by the whole program, writes it to a temporary folder and compares
// the file with the canvas or with the other format. The PPM test ties the file to the canvas
// bytes, and the PNG test then uses a PPM as its reference. Each test clears the canvas before
// writing, as the pixels outlast a test.
const std::string kPpmHeader = "P6\n2160 2160\n255\n";

// A canvas where neighbouring pixels differ, so that a row or channel out
// of place shows.
void PaintPattern() {
  ClearCanvas();
  for (int32_t x = 0; x < kCanvasSide; x += 7)
    PaintLine(x, 0, kCanvasSide - 1 - x, kCanvasSide - 1, Brush(PaletteColor(x % 256), 40));
  // 13 and 2160 share no factor, so these pixels fall once in each row and once in each column; i
  // = 167 gives 2171 % 2160 = 11.
  for (int32_t i = 0; i < kCanvasSide; ++i)
    PaintPixel(i, (i * 13) % kCanvasSide, Brush(kHighlightColor, static_cast<unsigned>(i % 256)));
}

// The RGB bytes of a PNG, decoded by libpng.
std::vector<unsigned char> DecodePng(const std::string& path, png_uint_32& width,
                                     png_uint_32& height) {
  png_image image{};
  // libpng's simplified reader needs a zeroed image with its version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw std::runtime_error(image.message);
  width = image.width;
  height = image.height;
  // The format must be set between the two read calls: it selects the conversion to RGB, and
  // PNG_IMAGE_SIZE below depends on it. The row stride of 0 passed later means rows without
  // padding, as in a PPM.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    throw std::runtime_error(image.message);
  return pixels;
}

TEST(PictureFile, PpmIsTheHeaderAndTheCanvasRowByRow) {
  TempDir dir;
  PaintPattern();
  WritePicture(dir / "picture.ppm");
  const std::string bytes = ReadFile(dir / "picture.ppm");
  // 17 header bytes and 2160 * 2160 * 3 = 13996800 pixel bytes.
  ASSERT_EQ(bytes.size(), 13996817u);
  EXPECT_EQ(bytes.substr(0, 17), kPpmHeader);
  EXPECT_EQ(bytes.substr(17),
            std::string(reinterpret_cast<const char*>(CanvasPixels()), kCanvasBytes));
}

TEST(PictureFile, PngHoldsThePixelsOfThePpmInAnyLetterCase) {
  TempDir dir;
  PaintPattern();
  WritePicture(dir / "picture.ppm");
  const std::string ppm = ReadFile(dir / "picture.ppm").substr(17);
  for (const std::string name : {"picture.png", "picture.PnG"}) {
    WritePicture(dir / name);
    // A PNG file starts with the byte 0x89, so the letters begin at index 1.
    EXPECT_EQ(ReadFile(dir / name).substr(1, 3), "PNG") << name;
    png_uint_32 width = 0, height = 0;
    const std::vector<unsigned char> pixels = DecodePng(dir / name, width, height);
    EXPECT_EQ(width, 2160u);
    EXPECT_EQ(height, 2160u);
    // Compared inside EXPECT_TRUE, so a mismatch prints the name and not millions of bytes.
    EXPECT_TRUE(std::string(pixels.begin(), pixels.end()) == ppm) << name;
  }
  // Other endings are PPM, byte for byte.
  for (const std::string name : {"picture.png.ppm", "picture.pngx", "png"}) {
    WritePicture(dir / name);
    EXPECT_EQ(ReadFile(dir / name).substr(0, 17), kPpmHeader) << name;
  }
}

TEST(PictureFile, FailedWritesEndWithAnError) {
  TempDir dir;
  ClearCanvas();
  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {dir / "missing/picture.png", "No such file or directory: outfile\n" +
                                        dir / "missing/picture.png: its folder does not exist; "
                                              "create the folder or name a file in another one"},
      {dir / "missing/picture.ppm", "No such file or directory: outfile\n" +
                                        dir / "missing/picture.ppm: its folder does not exist; "
                                              "create the folder or name a file in another one"},
      {dir / "full.png", "No space left on device: write to " + dir / "full.png"},
      {dir / "full.ppm", "No space left on device: write to " + dir / "full.ppm"},
  };
  // Opening /dev/full succeeds and writing to it fails with "no space left", so these two cases
  // reach the write error, while the missing folder already fails at opening.
  ASSERT_EQ(symlink("/dev/full", (dir / "full.png").c_str()), 0);
  ASSERT_EQ(symlink("/dev/full", (dir / "full.ppm").c_str()), 0);
  for (const auto& c : cases) {
    try {
      WritePicture(c.name);
      ADD_FAILURE() << c.name << " written";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
