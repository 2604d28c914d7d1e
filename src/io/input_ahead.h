#pragma once
// The rest of an input that is not mapped (a pipe, compressed input) read
// ahead on a thread of its own, the caller taking the blocks as it needs
// them: the decoder runs beside whatever the caller does with a block,
// parallel regions of its own among it, at every thread count (inflating gzip
// takes about as long as parsing what it gives on one thread).
#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>

#include "io/input.h"
#include "util/span.h"

// The blocks of a reader in order: a few reads each, to keep the hand-overs
// few.
constexpr size_t kStreamBlockBytes = 4 * kInputBlockBytes;

class InputAhead {
 public:
  struct Block {
    Span<unsigned char> bytes;
    // The room before bytes that the caller may fill: [start - head, start).
    unsigned char* start = nullptr;
    size_t head = 0;
    bool last = false;  // the input ends after it
  };

  // Blocks of block_bytes (a multiple of kInputBlockBytes, read as nextInt()
  // reads), each with head_bytes of room before it that the caller may fill,
  // in two buffers: the one the caller holds and the one being read. So the
  // thread reads at most two blocks past the caller's (one once the caller
  // holds one of them), and what it read when the caller stops does not
  // depend on timing.
  InputAhead(GraphInput& input, size_t block_bytes, size_t head_bytes);
  // Waits for the thread: it stops once the block it reads is full, at the
  // end of the input or at an error.
  ~InputAhead();
  InputAhead(const InputAhead&) = delete;
  InputAhead& operator=(const InputAhead&) = delete;

  // The next block (first, the bytes the input buffered); the one before is
  // given back to the thread. A read or decompression error is thrown by the
  // call after the block of the bytes before it, as a reader in order meets
  // them first. After a block with `last`, an empty block.
  Block Next();

 private:
  struct Buffer {
    unsigned char* memory = nullptr;  // head_bytes_ + block_bytes_, mapped
    size_t size = 0;
    bool last = false;
    std::exception_ptr error;
    bool filled = false;
  };

  static void* RunThread(void* self);
  // Reads blocks into the buffers in turn while the caller gives them back.
  void Run();
  void Fill(Buffer& buffer) noexcept;

  GraphInput& input_;
  const size_t block_bytes_;
  const size_t head_bytes_;
  Span<unsigned char> buffered_;
  bool buffered_taken_ = false;
  Buffer buffers_[2];
  int next_ = 0;              // the buffer the caller takes next
  int held_ = -1;             // the buffer the caller holds
  bool ended_ = false;        // the caller took the last block or the error
  std::exception_ptr error_;  // of the block the caller holds, thrown at the next call
  bool stop_ = false;
  bool threaded_ = false;  // otherwise every block is read when it is taken
  pthread_t thread_{};
  std::mutex mutex_;
  std::condition_variable changed_;
};
