#include "io/stream_batch.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "io/decompress.h"

namespace {

// The bytes of one stream into `out`, or false when they do not decode whole
// alone, a new piece is past `budget`, or `stop` is set.
bool DecodeStream(const unsigned char* begin, const unsigned char* end,
                  const StreamDecoderOf& decoder_of, const std::atomic<bool>& stop,
                  std::atomic<uint64_t>& budget, StreamBytes& out) {
  try {
    auto decoder = decoder_of(begin, end);
    for (;;) {
      if (out.size() % StreamBytes::kPieceBytes == 0) {
        if (out.size() == kBatchStreamBytes || stop) return false;
        if (budget.fetch_sub(StreamBytes::kPieceBytes) < StreamBytes::kPieceBytes) {
          budget += StreamBytes::kPieceBytes;
          return false;
        }
      }
      size_t room = 0;
      unsigned char* const into = out.Room(room);
      const size_t got = decoder->Decompress(into, room);
      if (got == 0) return true;
      out.Grow(got);
    }
  } catch (...) {
    // Whatever failed, the decoder in order meets it again and says so.
    return false;
  }
}

}  // namespace

StreamBytes::StreamBytes(StreamBytes&& other) noexcept
    : pieces_(std::move(other.pieces_)), size_(other.size_) {
  other.pieces_.clear();
  other.size_ = 0;
}

StreamBytes& StreamBytes::operator=(StreamBytes&& other) noexcept {
  std::swap(pieces_, other.pieces_);
  std::swap(size_, other.size_);
  return *this;
}

StreamBytes::~StreamBytes() {
  for (unsigned char* piece : pieces_) munmap(piece, kPieceBytes);
}

unsigned char* StreamBytes::Room(size_t& n) {
  const size_t used = size_ % kPieceBytes;
  if (used == 0) {
    void* piece =
        mmap(nullptr, kPieceBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (piece == MAP_FAILED) throw std::bad_alloc();
    pieces_.push_back(static_cast<unsigned char*>(piece));
  }
  n = kPieceBytes - used;
  return pieces_.back() + used;
}

size_t StreamBytes::CopyOut(size_t at, unsigned char* into, size_t n) const {
  const size_t offset = at % kPieceBytes;
  const size_t got = std::min({n, kPieceBytes - offset, size_ - at});
  std::memcpy(into, pieces_[at / kPieceBytes] + offset, got);
  return got;
}

StreamBatch::StreamBatch(const unsigned char* window, std::vector<size_t> bounds, unsigned threads,
                         StreamDecoderOf decoder_of)
    : window_(window),
      bounds_(std::move(bounds)),
      decoder_of_(std::move(decoder_of)),
      bytes_(size()),
      state_(size(), 0) {
  // Threads of their own: the caller is the read-ahead thread
  // (io/input_ahead.h), no thread of OpenMP's team.
  try {
    for (size_t t = 0; t < std::min<size_t>(threads, size()); ++t)
      threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // No more threads to be had: those started do the work.
  }
}

StreamBatch::~StreamBatch() {
  stop_ = true;
  for (std::thread& thread : threads_) thread.join();
}

void StreamBatch::Work() {
  for (size_t k; !stop_ && (k = next_.fetch_add(1)) < size();) {
    const bool whole = DecodeStream(window_ + bounds_[k], window_ + bounds_[k + 1], decoder_of_,
                                    stop_, budget_, bytes_[k]);
    const std::lock_guard<std::mutex> lock(mutex_);
    state_[k] = whole ? 1 : 2;
    decoded_.notify_all();
  }
}

StreamBytes* StreamBatch::Wait(size_t k) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (threads_.empty()) return nullptr;
  decoded_.wait(lock, [&] { return state_[k] != 0; });
  return state_[k] == 1 ? &bytes_[k] : nullptr;
}
