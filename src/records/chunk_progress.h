#pragma once
// The results of the chunks of a mapped input that threads parse in any
// order, and the progress they make in input order.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "io/progress.h"
#include "records/record_sink.h"
#include "util/span.h"

// What a chunk found, and whether the input ends in it (a record ending it,
// or an error).
struct ChunkResult {
  RecordTally tally;
  bool ends_input = false;
  bool failed = true;  // cleared when the chunk's body returns
};

// Advances the progress by each chunk's kept records in chunk order, as chunks
// finish in any order, and not past the chunk where the input ends: the lines
// are those the sequential loop prints, and none that it would not reach.
class ChunkProgress {
 public:
  ChunkProgress(ProgressReporter& progress, const std::vector<ChunkResult>& results)
      : progress_(progress), results_(results), done_(results.size(), 0) {}

  void Done(uint64_t chunk) {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_[chunk] = 1;
    while (!halted_ && next_ < done_.size() && done_[next_]) {
      progress_.advance(results_[next_].tally.kept);
      halted_ = results_[next_].ends_input;
      ++next_;
    }
  }

 private:
  ProgressReporter& progress_;
  const std::vector<ChunkResult>& results_;
  std::vector<char> done_;
  uint64_t next_ = 0;
  bool halted_ = false;
  std::mutex mutex_;
};

// Chunks of a mapped input that end in any order. A chunk's pages may be
// mapped again by a neighbour that faults in a large folio across the bound,
// so a chunk that ends gives back its own bytes widened, on each side, by up
// to `reach` bytes over neighbours that have ended too: of two neighbours,
// the one that ends later gives back what either mapped of the other.
class EndedChunks {
 public:
  EndedChunks(const std::vector<uint64_t>& bounds, uint64_t reach)
      : bounds_(bounds), ended_(bounds.size() - 1, 0), reach_(reach) {}

  // Chunk c has ended; returns the bytes [begin, end) to give back.
  std::pair<uint64_t, uint64_t> End(uint64_t chunk) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_[chunk] = 1;
    uint64_t first = chunk, last = chunk + 1;
    while (first > 0 && ended_[first - 1] && bounds_[chunk] - bounds_[first] < reach_) --first;
    while (last < ended_.size() && ended_[last] && bounds_[last] - bounds_[chunk + 1] < reach_)
      ++last;
    const uint64_t begin =
        std::max(bounds_[first], bounds_[chunk] - std::min(bounds_[chunk], reach_));
    const uint64_t end = std::min(bounds_[last], bounds_[chunk + 1] + reach_);
    return {begin, end};
  }

 private:
  const std::vector<uint64_t>& bounds_;
  std::vector<char> ended_;
  uint64_t reach_;
  std::mutex mutex_;
};

// The part of a mapped input from `begin` to `end`.
inline Span<unsigned char> Piece(Span<unsigned char> bytes, uint64_t begin, uint64_t end) {
  return Span<unsigned char>(bytes.data() + begin, end - begin);
}
