#pragma once
// Bytes compressed with the libraries the tool decompresses with, for the
// tests of the decoders and of the readers that use them, and for the fuzz
// target of the text readers.
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "io/decompress.h"

inline const std::vector<Compression>& EveryCompression() {
  static const std::vector<Compression> kinds = {Compression::kGzip, Compression::kBzip2,
                                                 Compression::kXz, Compression::kZstd};
  return kinds;
}

// One stream (gzip member, bzip2 stream, xz stream, zstd frame) of the text,
// fast rather than small.
inline std::string Compressed(Compression kind, const std::string& text) {
  std::string out;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  switch (kind) {
    case Compression::kGzip: {
      z_stream stream{};
      deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
      out.resize(deflateBound(&stream, text.size()) + 64);
      stream.next_in = const_cast<unsigned char*>(in);
      stream.avail_in = static_cast<uInt>(text.size());
      stream.next_out = reinterpret_cast<unsigned char*>(&out[0]);
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, Z_FINISH);
      out.resize(stream.total_out);
      deflateEnd(&stream);
      break;
    }
    case Compression::kBzip2: {
      unsigned size = static_cast<unsigned>(text.size() * 1.02 + 600);
      out.resize(size);
      BZ2_bzBuffToBuffCompress(&out[0], &size, const_cast<char*>(text.data()),
                               static_cast<unsigned>(text.size()), 1, 0, 0);
      out.resize(size);
      break;
    }
    case Compression::kXz: {
      size_t size = 0;
      out.resize(lzma_stream_buffer_bound(text.size()));
      lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr, in, text.size(),
                              reinterpret_cast<uint8_t*>(&out[0]), &size, out.size());
      out.resize(size);
      break;
    }
    case Compression::kZstd: {
      ZSTD_CCtx* context = ZSTD_createCCtx();
      ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
      out.resize(ZSTD_compressBound(text.size()));
      out.resize(ZSTD_compress2(context, &out[0], out.size(), text.data(), text.size()));
      ZSTD_freeCCtx(context);
      break;
    }
    case Compression::kNone:
      throw std::logic_error("not a compression");
  }
  return out;
}

// An xz stream of blocks of `block_bytes` of the text, as multi-threaded
// compressors write them.
inline std::string XzInBlocks(const std::string& text, uint64_t block_bytes) {
  lzma_mt options{};
  options.threads = 2;
  options.block_size = block_bytes;
  options.preset = 1;
  options.check = LZMA_CHECK_CRC64;
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_stream_encoder_mt(&stream, &options) != LZMA_OK)
    throw std::runtime_error("cannot start the xz encoder");
  std::string out(lzma_stream_buffer_bound(text.size()), '\0');
  stream.next_in = reinterpret_cast<const uint8_t*>(text.data());
  stream.avail_in = text.size();
  stream.next_out = reinterpret_cast<uint8_t*>(&out[0]);
  stream.avail_out = out.size();
  while (lzma_code(&stream, LZMA_FINISH) == LZMA_OK) {
  }
  out.resize(stream.total_out);
  lzma_end(&stream);
  return out;
}

// The text in streams of about `piece` bytes one after another, as parallel
// compressors write bzip2 and zstd (a zstd frame each, after a skippable frame
// of 4 bytes, as an index of sizes would stand), with an empty stream after
// the first.
inline std::string InStreams(Compression kind, const std::string& text, size_t piece) {
  std::string out;
  for (size_t at = 0; at < text.size() || out.empty(); at += piece) {
    if (kind == Compression::kZstd)
      out += std::string("\x50\x2a\x4d\x18\x04\0\0\0\x01\x02\x03\x04", 12);
    out += Compressed(kind, text.substr(at, piece));
    if (at == 0) out += Compressed(kind, "");
  }
  return out;
}
