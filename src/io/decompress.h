#pragma once
// The compressed kinds that input is recognised as by its first bytes, and a
// streaming decoder for each: gzip (ISA-L, io/gzip_decoder.h), bzip2 (libbz2),
// xz (liblzma) and zstd (libzstd). Concatenated streams of one kind decode as
// one stream; on several threads, the bzip2 streams that parallel
// compressors write one after another decode side by side
// (io/stream_batch.h), and liblzma decodes the blocks of an xz stream so.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/stream_batch.h"

enum class Compression { kNone, kGzip, kBzip2, kXz, kZstd };

// The leading bytes that CompressionOf() looks at, at most.
constexpr size_t kCompressionMagicBytes = 10;

// The kind whose magic bytes begin bytes[0, size), or kNone.
Compression CompressionOf(const unsigned char* bytes, uint64_t size);

// "gzip", "bzip2", "xz" or "zstd".
const char* CompressionName(Compression kind);

// Whether bytes[0, size) begin a stream of that kind that decodes without
// error as far as a short probe goes: magic bytes alone can be the start of a
// binary file's count.
bool StartsCleanStream(Compression kind, const unsigned char* bytes, uint64_t size);

// Pulls compressed bytes through `read` (up to n into a buffer; 0 at the end
// of the file) and hands out the decompressed bytes.
class Decompressor {
 public:
  using ReadRaw = std::function<size_t(unsigned char* into, size_t n)>;
  virtual ~Decompressor() = default;

  // The next decompressed bytes, at least one and at most n, into `into`; 0
  // once the input ends after a whole stream. Throws "Truncated <kind> data:
  // <name>" when the input ends inside a stream and "Invalid <kind> data:
  // <name>" when it does not decode, once every byte decoded before the fault
  // is handed out: the same bytes whatever the reads, n and thread count.
  size_t Decompress(unsigned char* into, size_t n);
  // Whether the library finds no error in the bytes read so far before it
  // gives its first decompressed bytes.
  bool StartsCleanly();
  // After a reader failed on the bytes handed out, which damaged data may
  // have caused before its check value came: decodes and drops the input at
  // least to the end of the stream being decoded (its gzip member, bzip2
  // stream or zstd frame; for xz, the input) and throws its "Invalid <kind>
  // data: <name>" if it does not decode. An end of the input inside the stream is
  // no damage of the bytes before it, and is not thrown.
  void CheckRestOfStream();

 protected:
  enum class Step { kGoOn, kStreamEnd, kError, kTooMuchMemory };

  Decompressor(Compression kind, std::vector<unsigned char> head, ReadRaw read, std::string name);
  // One call of the library on in_[in_pos_, in_end_) into into[0, n): moves
  // in_pos_ past what it took and sets `produced`, on a failure too (the bytes
  // decoded before it). `finish`: no input follows.
  virtual Step Run(unsigned char* into, size_t n, bool finish, size_t& produced) = 0;
  // Where a stream after the one that begins at bytes[0] may begin, by what
  // bytes[0, size) show (confirmed when that one decodes whole up to there),
  // or 0 when they do not tell. Kinds whose streams are not decoded side by
  // side leave it 0.
  virtual size_t NextStreamStart(const unsigned char* bytes, size_t size) const;
  [[noreturn]] void Fail(const char* what) const;
  const std::string& name() const { return name_; }

  std::vector<unsigned char> in_;  // compressed bytes read ahead
  size_t in_pos_ = 0, in_end_ = 0;

 private:
  // Throws the error of a step that returned kError or kTooMuchMemory.
  [[noreturn]] void Raise(Step failure) const;
  // At the start of a stream on several threads: the streams that begin here
  // and their followers, decoded side by side in batch_ (io/stream_batch.h),
  // their compressed bytes read ahead first.
  void StartBatch();
  // The next bytes of batch_, up to n; each stream's end is a stream end. 0
  // once the batch is over: all of it handed out, or at a stream that is left
  // to the decoder in order.
  size_t HandOutBatch(unsigned char* into, size_t n);
  // Reads up to n bytes more input after in_[0, in_end_), with room for
  // them made first; an error of the read is kept in read_error_.
  void ReadMore(size_t n);

  friend std::unique_ptr<Decompressor> StartStreamDecoder(Compression, std::vector<unsigned char>,
                                                          ReadRaw, const std::string&, bool);

  Compression kind_;
  ReadRaw read_;
  std::string name_;
  bool input_ended_ = false;
  bool at_stream_end_ = false;           // the last stream ended and no byte of another was taken
  Step failure_ = Step::kGoOn;           // the failing step, raised again by every later call
  bool started_ = false;                 // a step was run
  bool side_by_side_ = false;            // streams may be decoded side by side
  uint64_t window_offset_ = 0;           // where in_[0] lies in the input
  uint64_t no_batch_at_ = ~uint64_t{0};  // a batch was tried there
  std::exception_ptr read_error_;        // of a read ahead, thrown when the input comes to it
  // Last, so that its threads stop before the window in in_ goes.
  std::unique_ptr<StreamBatch> batch_;
  size_t batch_next_ = 0, batch_pos_ = 0;  // the stream being handed out, the bytes of it out
};

// The decoder of `kind` for input whose first bytes, `head`, are already
// read; the rest comes through `read`. `name` names the input in errors.
std::unique_ptr<Decompressor> StartDecompressor(Compression kind, std::vector<unsigned char> head,
                                                Decompressor::ReadRaw read,
                                                const std::string& name);
