// The four text readers, with and without BIDIRECTIONAL, plain and through
// the gzip path, el and tsv also by the line rule of --lines: the first byte
// picks the reader and the options.
#include <zlib.h>

#include "flags.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (size == 0) return 0;
  static const char* const formats[] = {"el", "tsv", "nde", "oly"};
  const std::string format = formats[data[0] & 3];
  const int options = (data[0] >> 2) & 1;
  const bool compress = (data[0] >> 3) & 1;
  // The other readers do not look at it.
  flags::lines = (data[0] >> 4) & 1;
  ++data;
  --size;

  std::string path;
  if (compress) {
    std::vector<uint8_t> packed(compressBound(size) + 32);
    // A gzip member around the input (window bits 15 + 16).
    z_stream stream{};
    deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = const_cast<uint8_t*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    path = fuzz::WriteInput("graph.gz", packed.data(), stream.total_out);
    deflateEnd(&stream);
  } else {
    path = fuzz::WriteInput("graph", data, size);
  }
  if (auto graph = fuzz::ReadGraph(format, path, options)) fuzz::WalkGraph(*graph);
  return 0;
}
