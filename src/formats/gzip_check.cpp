#include "formats/gzip_check.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// The magic bytes alone are not enough: a bel file whose record count ends in
// the bytes 1f 8b is valid. So the start of the file must also inflate without
// error; the bytes that follow a count are records, which do not.
bool StartsGzipStream(const unsigned char* bytes, uint64_t size) {
  if (size < 2 || bytes[0] != 0x1f || bytes[1] != 0x8b) return false;
  constexpr uint64_t kProbeInput = 1 << 16;
  constexpr uint64_t kProbeOutput = 1 << 12;
  z_stream stream;
  std::memset(&stream, 0, sizeof stream);
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return false;
  stream.next_in = const_cast<unsigned char*>(bytes);
  stream.avail_in = static_cast<uInt>(std::min(size, kProbeInput));
  unsigned char out[kProbeOutput];
  stream.next_out = out;
  stream.avail_out = sizeof out;
  const int status = inflate(&stream, Z_NO_FLUSH);
  inflateEnd(&stream);
  // Z_BUF_ERROR: the probe ran out of input or room before any error showed.
  return status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR;
}

}  // namespace

void RefuseGzipInput(const MemoryMappedFile& file, const std::string& name,
                     const std::string& format) {
  if (StartsGzipStream(file.bytes(), file.size()))
    throw std::runtime_error(name + " is gzip-compressed: decompress it before reading it as " +
                             format);
}
