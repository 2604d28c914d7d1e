#include "io/decompress.h"

#include <bzlib.h>
#include <lzma.h>
#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_nextInputType
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include "io/gzip_decoder.h"
#include "util/memory_available.h"
#include "util/parallel.h"

namespace {

// Compressed bytes read at a time.
constexpr size_t kCompressedBlockBytes = size_t{1} << 18;
// The most memory a stream may ask for (the window of its matches): the
// largest presets need 65 MiB (xz) and 128 MiB (zstd), while a header alone
// may ask for gigabytes.
constexpr int kLargestWindowLog = 30;
constexpr uint64_t kMemoryLimit = uint64_t{1} << kLargestWindowLog;
// What an xz decoder holds beside its dictionary (its state and filters, some
// 100 KiB), allowed on top of the largest window. An xz header gives 1.5 GiB
// as the next dictionary after 1 GiB, so no larger one passes.
constexpr uint64_t kXzStateBytes = uint64_t{1} << 20;
// The memory that xz blocks decoded side by side may take; past it, fewer
// threads decode.
constexpr uint64_t kThreadedMemory = uint64_t{128} << 20;
// A decoder of up to this much memory is not measured against the memory
// left: the window of the usual presets, which a run can always spare.
constexpr uint64_t kUncheckedDecoder = uint64_t{16} << 20;

// Refuses a decoder that needs `bytes`, as the stream's headers declare its
// window, beyond the memory left: "Out of memory: decompressing <name> needs
// <bytes> bytes, more than the <memory> bytes available", and what to do.
void CheckDecoderFits(const std::string& name, uint64_t bytes) {
  if (bytes <= kUncheckedDecoder) return;
  const uint64_t memory = MemoryToSpare();
  if (bytes > memory)
    throw std::runtime_error(OutOfMemoryMessage("decompressing " + name, bytes, memory) + "\n" +
                             kMoreMemoryAdvice);
}

bool Begins(const unsigned char* bytes, uint64_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(bytes, magic, length) == 0;
}

}  // namespace

Compression CompressionOf(const unsigned char* bytes, uint64_t size) {
  if (Begins(bytes, size, "\x1f\x8b", 2)) return Compression::kGzip;
  // "BZh", the block size digit, then the magic of a block or of the stream's end.
  if (size >= 10 && Begins(bytes, size, "BZh", 3) && bytes[3] >= '1' && bytes[3] <= '9' &&
      (std::memcmp(bytes + 4, "\x31\x41\x59\x26\x53\x59", 6) == 0 ||
       std::memcmp(bytes + 4, "\x17\x72\x45\x38\x50\x90", 6) == 0))
    return Compression::kBzip2;
  if (Begins(bytes, size, "\xfd\x37\x7a\x58\x5a\x00", 6)) return Compression::kXz;
  // A frame, or a skippable frame (magic 0x184d2a50 to 0x184d2a5f, little-endian).
  if (Begins(bytes, size, "\x28\xb5\x2f\xfd", 4) ||
      (size >= 4 && (bytes[0] & 0xf0) == 0x50 && std::memcmp(bytes + 1, "\x2a\x4d\x18", 3) == 0))
    return Compression::kZstd;
  return Compression::kNone;
}

const char* CompressionName(Compression kind) {
  switch (kind) {
    case Compression::kGzip:
      return "gzip";
    case Compression::kBzip2:
      return "bzip2";
    case Compression::kXz:
      return "xz";
    case Compression::kZstd:
      return "zstd";
    case Compression::kNone:
      break;
  }
  return "plain";
}

Decompressor::Decompressor(Compression kind, std::vector<unsigned char> head, ReadRaw read,
                           std::string name)
    : in_(std::move(head)), kind_(kind), read_(std::move(read)), name_(std::move(name)) {
  in_end_ = in_.size();
  in_.resize(std::max(in_.size(), kCompressedBlockBytes));
}

void Decompressor::Fail(const char* what) const {
  throw std::runtime_error(std::string(what) + " " + CompressionName(kind_) + " data: " + name_);
}

void Decompressor::Raise(Step failure) const {
  if (failure == Step::kTooMuchMemory)
    throw std::runtime_error("Cannot decompress " + name_ + ": its " + CompressionName(kind_) +
                             " data needs more than " + std::to_string(kMemoryLimit >> 20) +
                             " MiB of memory");
  Fail("Invalid");
}

// StartDecompressor, or with side_by_side false, a decoder of streams in order
// alone: the decoder of one stream of a batch.
std::unique_ptr<Decompressor> StartStreamDecoder(Compression kind, std::vector<unsigned char> head,
                                                 Decompressor::ReadRaw read,
                                                 const std::string& name, bool side_by_side);

size_t Decompressor::NextStreamStart(const unsigned char*, size_t) const { return 0; }

void Decompressor::ReadMore(size_t n) {
  const size_t target = in_end_ + n;
  if (in_.size() < target) in_.resize(target);
  try {
    while (in_end_ < target) {
      const size_t got = read_(in_.data() + in_end_, target - in_end_);
      if (got == 0) {
        input_ended_ = true;
        return;
      }
      in_end_ += got;
    }
  } catch (...) {
    read_error_ = std::current_exception();
  }
}

void Decompressor::StartBatch() {
  const uint64_t here = window_offset_ + in_pos_;
  if (here == no_batch_at_) return;
  no_batch_at_ = here;
  const unsigned threads = ThreadCount();
  const size_t most = threads;
  std::memmove(in_.data(), in_.data() + in_pos_, in_end_ - in_pos_);
  window_offset_ = here;
  in_end_ -= in_pos_;
  in_pos_ = 0;
  // The bounds of up to `most` streams, the window doubled until they show.
  std::vector<size_t> bounds{0};
  for (;;) {
    while (bounds.size() <= most) {
      const size_t next = NextStreamStart(in_.data() + bounds.back(), in_end_ - bounds.back());
      if (next == 0) break;
      bounds.push_back(bounds.back() + next);
    }
    if (bounds.size() > most || input_ended_ || read_error_ || in_end_ >= kBatchWindowBytes) break;
    ReadMore(
        std::min<size_t>(std::max(in_end_, kCompressedBlockBytes), kBatchWindowBytes - in_end_));
  }
  // The last stream may run to the end of the input.
  if (input_ended_ && bounds.size() <= most && bounds.back() < in_end_) bounds.push_back(in_end_);
  if (bounds.size() < 2) return;
  const auto decoder_of = [this](const unsigned char* begin, const unsigned char* end) {
    const auto read = [begin, end](unsigned char* into, size_t n) mutable {
      const size_t got = std::min(n, static_cast<size_t>(end - begin));
      std::memcpy(into, begin, got);
      begin += got;
      return got;
    };
    return StartStreamDecoder(kind_, {}, read, name_, false);
  };
  batch_ = std::make_unique<StreamBatch>(in_.data(), std::move(bounds), threads, decoder_of);
  batch_next_ = batch_pos_ = 0;
}

size_t Decompressor::HandOutBatch(unsigned char* into, size_t n) {
  while (batch_next_ < batch_->size()) {
    StreamBytes* const stream = batch_->Wait(batch_next_);
    if (stream == nullptr) {
      no_batch_at_ = window_offset_ + in_pos_;  // it is this stream's to decode in order
      break;
    }
    const size_t got = stream->CopyOut(batch_pos_, into, n);
    batch_pos_ += got;
    at_stream_end_ = batch_pos_ == stream->size();
    if (at_stream_end_) {
      in_pos_ = batch_->End(batch_next_);
      *stream = StreamBytes();  // its memory goes as soon as it is out
      batch_pos_ = 0;
      ++batch_next_;
    }
    if (got > 0) return got;
  }
  batch_.reset();
  return 0;
}

size_t Decompressor::Decompress(unsigned char* into, size_t n) {
  if (failure_ != Step::kGoOn) Raise(failure_);
  for (;;) {
    if (batch_ == nullptr && side_by_side_ && (at_stream_end_ || !started_) && ThreadCount() > 1)
      StartBatch();
    started_ = true;
    if (batch_ != nullptr) {
      const size_t got = HandOutBatch(into, n);
      if (got > 0) return got;
      continue;
    }
    if (in_pos_ == in_end_ && !input_ended_) {
      // A read that failed ahead fails where the bytes read before it end.
      if (read_error_) std::rethrow_exception(read_error_);
      // A window read ahead for a batch is given back once it is decoded.
      window_offset_ += in_end_;
      if (in_.size() > kCompressedBlockBytes) {
        in_.resize(kCompressedBlockBytes);
        in_.shrink_to_fit();
      }
      in_pos_ = 0;
      in_end_ = read_(in_.data(), in_.size());
      input_ended_ = in_end_ == 0;
    }
    const bool has_input = in_pos_ < in_end_;
    if (!has_input && at_stream_end_) return 0;
    if (has_input) at_stream_end_ = false;
    const size_t taken_before = in_pos_;
    size_t produced = 0;
    const Step step = Run(into, n, input_ended_, produced);
    if (step == Step::kError || step == Step::kTooMuchMemory) {
      // The bytes that the failing call decoded go out first: how far the
      // library got in that call depends on how the input was cut into reads
      // and, for threaded xz, on timing, while all of them come before the
      // failure.
      failure_ = step;
      if (produced == 0) Raise(step);
      return produced;
    }
    if (step == Step::kStreamEnd) at_stream_end_ = true;
    if (produced > 0) return produced;
    if (in_pos_ == taken_before) {
      // No byte taken and none given. With input at hand the library would
      // take some; without, it needs input that is not there.
      if (has_input) {
        failure_ = Step::kError;
        Raise(failure_);
      }
      if (step == Step::kGoOn) Fail("Truncated");
    }
  }
}

void Decompressor::CheckRestOfStream() {
  std::vector<unsigned char> dropped(kCompressedBlockBytes);
  try {
    while (!at_stream_end_ && failure_ == Step::kGoOn &&
           Decompress(dropped.data(), dropped.size()) != 0) {
    }
  } catch (const std::exception&) {
    // A cut, or too little memory: no sign of damage in what was decoded.
  }
  if (failure_ == Step::kError) Raise(failure_);
}

bool Decompressor::StartsCleanly() {
  unsigned char out[4096];
  for (;;) {
    const size_t taken_before = in_pos_;
    size_t produced = 0;
    const Step step = Run(out, sizeof out, false, produced);
    if (step == Step::kError) return false;
    // A step may take input and give nothing yet (zstd takes a unit a step).
    if (step != Step::kGoOn || produced > 0 || in_pos_ == taken_before || in_pos_ == in_end_)
      return true;
  }
}

namespace {

class Bzip2Decompressor : public Decompressor {
 public:
  Bzip2Decompressor(std::vector<unsigned char> head, ReadRaw read, const std::string& name)
      : Decompressor(Compression::kBzip2, std::move(head), std::move(read), name) {
    Init();
  }
  ~Bzip2Decompressor() override { BZ2_bzDecompressEnd(&stream_); }

 private:
  void Init() {
    std::memset(&stream_, 0, sizeof stream_);
    if (BZ2_bzDecompressInit(&stream_, 0, 0) != BZ_OK)
      throw std::runtime_error("Cannot start bzip2 decompression: " + name());
  }

  Step Run(unsigned char* into, size_t n, bool, size_t& produced) override {
    stream_.next_in = reinterpret_cast<char*>(in_.data() + in_pos_);
    stream_.avail_in = static_cast<unsigned>(in_end_ - in_pos_);
    stream_.next_out = reinterpret_cast<char*>(into);
    stream_.avail_out = static_cast<unsigned>(std::min<size_t>(n, UINT_MAX));
    const unsigned room = stream_.avail_out;
    const int status = BZ2_bzDecompress(&stream_);
    in_pos_ = in_end_ - stream_.avail_in;
    produced = room - stream_.avail_out;
    if (status == BZ_STREAM_END) {
      // Concatenated streams (parallel compressors write them) read as one.
      BZ2_bzDecompressEnd(&stream_);
      Init();
      return Step::kStreamEnd;
    }
    return status == BZ_OK ? Step::kGoOn : Step::kError;
  }

  // The next bytes that begin a stream, past the shortest stream (the
  // header and the end's magic and check value, 14 bytes): a guess, since a
  // stream's bytes may hold them too.
  size_t NextStreamStart(const unsigned char* bytes, size_t size) const override {
    constexpr size_t kShortestStream = 14;
    for (size_t at = kShortestStream; at + kCompressionMagicBytes <= size; ++at) {
      const void* found = std::memchr(bytes + at, 'B', size - at);
      if (found == nullptr) return 0;
      at = static_cast<size_t>(static_cast<const unsigned char*>(found) - bytes);
      if (CompressionOf(bytes + at, size - at) == Compression::kBzip2) return at;
    }
    return 0;
  }

  bz_stream stream_;
};

class XzDecompressor : public Decompressor {
 public:
  XzDecompressor(std::vector<unsigned char> head, ReadRaw read, const std::string& name)
      : Decompressor(Compression::kXz, std::move(head), std::move(read), name) {
    // Concatenated streams and their padding read as one; the end of the last
    // one is only known at LZMA_FINISH. Streams of several blocks (those of
    // multi-threaded compressors) are decoded on the run's threads, a block
    // each, within a memory budget; their bytes and errors come out in order,
    // as a single thread gives them.
    lzma_mt options{};
    options.flags = LZMA_CONCATENATED;
    options.threads = ThreadCount();
    options.memlimit_threading = kThreadedMemory;
    options.memlimit_stop = kMemoryLimit + kXzStateBytes;
    if (lzma_stream_decoder_mt(&stream_, &options) != LZMA_OK)
      throw std::runtime_error("Cannot start xz decompression: " + name);
  }
  ~XzDecompressor() override { lzma_end(&stream_); }

 private:
  Step Run(unsigned char* into, size_t n, bool finish, size_t& produced) override {
    stream_.next_in = in_.data() + in_pos_;
    stream_.avail_in = in_end_ - in_pos_;
    stream_.next_out = into;
    stream_.avail_out = n;
    const lzma_ret status = lzma_code(&stream_, finish ? LZMA_FINISH : LZMA_RUN);
    in_pos_ = in_end_ - stream_.avail_in;
    produced = n - stream_.avail_out;
    switch (status) {
      case LZMA_STREAM_END:
        return Step::kStreamEnd;
      case LZMA_OK:
      case LZMA_BUF_ERROR:  // no progress was possible without more input
        return Step::kGoOn;
      case LZMA_MEM_ERROR:
        throw std::bad_alloc();
      case LZMA_MEMLIMIT_ERROR:
        return Step::kTooMuchMemory;
      default:
        return Step::kError;
    }
  }

  lzma_stream stream_ = LZMA_STREAM_INIT;
};

class ZstdDecompressor : public Decompressor {
 public:
  ZstdDecompressor(std::vector<unsigned char> head, ReadRaw read, const std::string& name)
      : Decompressor(Compression::kZstd, std::move(head), std::move(read), name),
        stream_(ZSTD_createDStream()) {
    if (stream_ == nullptr || ZSTD_isError(ZSTD_initDStream(stream_)) ||
        ZSTD_isError(ZSTD_DCtx_setParameter(stream_, ZSTD_d_windowLogMax, kLargestWindowLog)))
      throw std::runtime_error("Cannot start zstd decompression: " + name);
  }
  ~ZstdDecompressor() override { ZSTD_freeDStream(stream_); }

 private:
  // A call of the library that fails does not count the bytes it wrote
  // before, so each call writes none before the one unit it may decode (a
  // frame header, a block header, a block, the checksum): bytes still held
  // from the call before go out in a call of their own, and the input given
  // ends where the unit does.
  Step Run(unsigned char* into, size_t n, bool, size_t& produced) override {
    ZSTD_outBuffer out{into, n, 0};
    if (may_hold_output_) {
      ZSTD_inBuffer none{nullptr, 0, 0};
      const Step step = Call(out, none);
      if (out.pos > 0 || step == Step::kError || step == Step::kTooMuchMemory) {
        produced = out.pos;
        return step;
      }
    }
    if (hint_ == 0) CheckFrameFits();
    ZSTD_inBuffer in{in_.data() + in_pos_, std::min(in_end_ - in_pos_, UnitBytes()), 0};
    const Step step = Call(out, in);
    in_pos_ += in.pos;
    produced = out.pos;
    return step;
  }

  Step Call(ZSTD_outBuffer& out, ZSTD_inBuffer& in) {
    const size_t status = ZSTD_decompressStream(stream_, &out, &in);
    if (ZSTD_isError(status)) {
      switch (ZSTD_getErrorCode(status)) {
        case ZSTD_error_memory_allocation:
          throw std::bad_alloc();
        case ZSTD_error_frameParameter_windowTooLarge:
          return Step::kTooMuchMemory;
        default:
          return Step::kError;
      }
    }
    hint_ = status;
    may_hold_output_ = out.pos == out.size;
    // 0: a frame ended and all its bytes are out; the next frame may follow.
    return status == 0 ? Step::kStreamEnd : Step::kGoOn;
  }

  // A frame that begins here and whose header is at hand needs its window
  // and buffers: refused before the library allocates them if they do not
  // fit. A header past the bytes at hand is left to the library's own limit.
  void CheckFrameFits() const {
    const size_t bytes =
        ZSTD_estimateDStreamSize_fromFrame(in_.data() + in_pos_, in_end_ - in_pos_);
    if (!ZSTD_isError(bytes)) CheckDecoderFits(name(), bytes);
  }

  // The input bytes up to the end of the unit that the library decodes next.
  size_t UnitBytes() const {
    if (hint_ == 0) return 1;  // a frame ended; the next one's header tells its size
    // Before a block, the hint counts the header of the block after it too.
    constexpr size_t kBlockHeaderBytes = 3;
    return ZSTD_nextInputType(stream_) == ZSTDnit_block && hint_ > kBlockHeaderBytes
               ? hint_ - kBlockHeaderBytes
               : hint_;
  }

  ZSTD_DStream* stream_;
  size_t hint_ = 0;               // the library's input hint after its last call
  bool may_hold_output_ = false;  // the last call filled its output
};

}  // namespace

std::unique_ptr<Decompressor> StartStreamDecoder(Compression kind, std::vector<unsigned char> head,
                                                 Decompressor::ReadRaw read,
                                                 const std::string& name, bool side_by_side) {
  switch (kind) {
    case Compression::kGzip:
      return StartGzipDecoder(std::move(head), std::move(read), name);
    case Compression::kBzip2: {
      // Parallel compressors write bzip2 streams one after another, and one
      // thread decodes some 20 MB/s: those decode side by side. (zstd frames
      // would not gain: one thread decodes them faster than the parser reads.)
      auto decoder = std::make_unique<Bzip2Decompressor>(std::move(head), std::move(read), name);
      decoder->side_by_side_ = side_by_side;
      return decoder;
    }
    case Compression::kXz:
      return std::make_unique<XzDecompressor>(std::move(head), std::move(read), name);
    case Compression::kZstd:
      return std::make_unique<ZstdDecompressor>(std::move(head), std::move(read), name);
    case Compression::kNone:
      break;
  }
  throw std::logic_error("no decompressor for plain input");
}

std::unique_ptr<Decompressor> StartDecompressor(Compression kind, std::vector<unsigned char> head,
                                                Decompressor::ReadRaw read,
                                                const std::string& name) {
  return StartStreamDecoder(kind, std::move(head), std::move(read), name, true);
}

bool StartsCleanStream(Compression kind, const unsigned char* bytes, uint64_t size) {
  if (kind == Compression::kNone) return false;
  constexpr uint64_t kProbeBytes = 1 << 16;
  std::vector<unsigned char> head(bytes, bytes + std::min(size, kProbeBytes));
  const auto nothing_more = [](unsigned char*, size_t) -> size_t { return 0; };
  return StartDecompressor(kind, std::move(head), nothing_more, "")->StartsCleanly();
}
