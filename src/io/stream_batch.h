#pragma once
// Streams of a compressed input (the bzip2 streams of parallel compressors)
// decoded side by side on threads of their own, each by a decoder of its own into its own
// buffer, while the decoder of io/decompress.h hands them out in order.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Decompressor;

// The most bytes that one stream decoded side by side may give; a longer one
// is decoded in order. The bzip2 streams of parallel compressors give about
// 1 MiB (a block of at most 900 kB before its run-length step).
constexpr uint64_t kBatchStreamBytes = uint64_t{16} << 20;
// The most bytes that the streams of a batch may give together; a stream
// that would go past it is decoded in order.
constexpr uint64_t kBatchBytes = uint64_t{128} << 20;
// The most compressed bytes read ahead for a batch of streams.
constexpr uint64_t kBatchWindowBytes = uint64_t{32} << 20;

// The bytes of a stream decoded side by side, in mapped pieces of 1 MiB: it
// grows without copies, holds no memory but the pages it wrote, and gives them
// back to the system when it goes (the allocator's arenas would keep them).
class StreamBytes {
 public:
  static constexpr size_t kPieceBytes = size_t{1} << 20;

  StreamBytes() = default;
  StreamBytes(StreamBytes&& other) noexcept;
  StreamBytes& operator=(StreamBytes&& other) noexcept;
  ~StreamBytes();

  size_t size() const { return size_; }
  // Room for the next bytes, `n` of them, at least one: the rest of the last
  // piece, or a new piece.
  unsigned char* Room(size_t& n);
  // The first n bytes of Room() now hold bytes of the stream.
  void Grow(size_t n) { size_ += n; }
  // Up to n of the bytes from `at` on (those of one piece) into `into`; how
  // many.
  size_t CopyOut(size_t at, unsigned char* into, size_t n) const;

 private:
  std::vector<unsigned char*> pieces_;
  size_t size_ = 0;
};

// A decoder of the compressed bytes [begin, end), with nothing to read after
// them; it reads them where they are.
using StreamDecoderOf = std::function<std::unique_ptr<Decompressor>(const unsigned char* begin,
                                                                    const unsigned char* end)>;

// The streams window[bounds[k], bounds[k + 1]), decoded from the start on up
// to `threads` threads. The window must stay as it is while the batch lives.
class StreamBatch {
 public:
  StreamBatch(const unsigned char* window, std::vector<size_t> bounds, unsigned threads,
              StreamDecoderOf decoder_of);
  // Stops the decoding of the streams not begun, and waits for the others.
  ~StreamBatch();
  StreamBatch(const StreamBatch&) = delete;
  StreamBatch& operator=(const StreamBatch&) = delete;

  size_t size() const { return bounds_.size() - 1; }
  // Where stream k's compressed bytes end in the window.
  size_t End(size_t k) const { return bounds_[k + 1]; }
  // Stream k's bytes once it is decoded, or null when it does not decode
  // whole on its bytes alone (damaged, cut, a guessed bound inside it, longer
  // than kBatchStreamBytes, or past kBatchBytes with those before it): the
  // decoder in order meets what it does.
  StreamBytes* Wait(size_t k);

 private:
  void Work();

  const unsigned char* window_;
  std::vector<size_t> bounds_;
  StreamDecoderOf decoder_of_;
  std::vector<StreamBytes> bytes_;
  std::vector<char> state_;  // per stream: 0 not decoded yet, 1 whole, 2 not whole
  std::mutex mutex_;
  std::condition_variable decoded_;
  std::atomic<size_t> next_{0};
  std::atomic<uint64_t> budget_{kBatchBytes};  // of the streams' bytes
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};
