#include "drawing/picture_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "drawing/canvas.h"
#include "io/output.h"
#include "io/output_file.h"
#include "io/progress.h"

namespace {

bool IsPngName(const std::string& name) {
  const char suffix[] = ".png";
  const size_t length = sizeof suffix - 1;
  if (name.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = name[name.size() - length + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) return false;
  }
  return true;
}

void WritePpm(const std::string& name) {
  ChangeOutputFile output(name);
  const uint64_t side = kCanvasSide;
  write("P6\n", side, ' ', side, "\n255\n");
  ProgressReporter progress("Writing pixels");
  writeBytes(CanvasPixels(), kCanvasBytes);
  output.Close();
}

// What the libpng callbacks share: the file and the first error met.
struct PngSink {
  std::FILE* file;
  char error[256];
};

// libpng reports failures by a long jump back into EncodePng. The callbacks
// and EncodePng hold nothing that needs a destructor, so the jump skips none.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  PngSink* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->error, sizeof sink->error, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, size_t length) {
  PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fwrite(data, 1, length, sink->file) != length) png_error(png, std::strerror(errno));
}

void OnPngFlush(png_structp png) {
  PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fflush(sink->file) != 0) png_error(png, std::strerror(errno));
}

bool EncodePng(png_structp png, png_infop info, PngSink* sink) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, OnPngWrite, OnPngFlush);
  png_set_IHDR(png, info, kCanvasSide, kCanvasSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Neighbours along a row mostly share their colour: on dense drawings the
  // sub filter at level 3 writes several times faster than the adaptive
  // default, and smaller.
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  const unsigned char* pixels = CanvasPixels();
  for (int64_t row = 0; row < kCanvasSide; ++row)
    png_write_row(png, pixels + row * kCanvasSide * 3);
  png_write_end(png, nullptr);
  return true;
}

// Owns the libpng write structures.
class PngWriter {
 public:
  explicit PngWriter(PngSink* sink)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, OnPngError, OnPngWarning)) {
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      png_destroy_write_struct(&png_, nullptr);
      throw std::runtime_error("Out of memory: png_create_write_struct");
    }
  }
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  bool Encode(PngSink* sink) { return EncodePng(png_, info_, sink); }

 private:
  png_structp png_;
  png_infop info_ = nullptr;
};

void WritePng(const std::string& name) {
  OutputFile file(name);
  PngSink sink{file.stream(), ""};
  bool written;
  {
    ProgressReporter progress("Writing pixels");
    PngWriter writer(&sink);
    written = writer.Encode(&sink);
  }
  // The last buffered bytes fail here, if at all, and read as a failed write.
  errno = 0;
  if (written && std::fflush(file.stream()) != 0) {
    std::snprintf(sink.error, sizeof sink.error, "%s", std::strerror(errno));
    written = false;
  }
  if (!written) throw std::runtime_error(std::string(sink.error) + ": write to " + name);
  file.Commit();
}

}  // namespace

void WritePicture(const std::string& name) {
  if (IsPngName(name))
    WritePng(name);
  else
    WritePpm(name);
}
