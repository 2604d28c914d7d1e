#include "io/stream_batch.h"

#include <algorithm>
#include <system_error>

#include "io/decompress.h"

namespace {

// The bytes of one stream into `out`, or false when they do not decode whole
// alone or `stop` is set.
bool DecodeStream(const unsigned char* begin, const unsigned char* end,
                  const StreamDecoderOf& decoder_of, const std::atomic<bool>& stop,
                  StreamBytes& out) {
  try {
    auto decoder = decoder_of(begin, end);
    size_t size = 0;
    for (;;) {
      if (size == out.size()) {
        if (size == kBatchStreamBytes || stop) return false;
        out.resize(
            std::min<size_t>(std::max<size_t>(2 * size, size_t{1} << 20), kBatchStreamBytes));
      }
      const size_t got = decoder->Decompress(out.data() + size, out.size() - size);
      if (got == 0) break;
      size += got;
    }
    out.resize(size);
    return true;
  } catch (...) {
    // Whatever failed, the decoder in order meets it again and says so.
    return false;
  }
}

}  // namespace

StreamBatch::StreamBatch(const unsigned char* window, std::vector<size_t> bounds, unsigned threads,
                         StreamDecoderOf decoder_of)
    : window_(window),
      bounds_(std::move(bounds)),
      decoder_of_(std::move(decoder_of)),
      bytes_(size()),
      state_(size(), 0) {
  // Threads of their own: the caller is the read-ahead thread of a parallel
  // region, where OpenMP would give a nested region one thread.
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
    const bool whole =
        DecodeStream(window_ + bounds_[k], window_ + bounds_[k + 1], decoder_of_, stop_, bytes_[k]);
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
