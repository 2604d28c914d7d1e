#pragma once
// The results of the chunks of a mapped input that threads parse in any
// order, and the progress they make in input order.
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

// Chunks that end in any order, and the prefix of them that has ended.
class EndedPrefix {
 public:
  explicit EndedPrefix(uint64_t chunks) : ended_(chunks, 0) {}

  // Chunk c has ended; returns the chunks [first, last) that it let join the
  // prefix (none, or c and the ended ones after it).
  std::pair<uint64_t, uint64_t> End(uint64_t chunk) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_[chunk] = 1;
    const uint64_t first = next_;
    while (next_ < ended_.size() && ended_[next_]) ++next_;
    return {first, next_};
  }

 private:
  std::vector<char> ended_;
  uint64_t next_ = 0;
  std::mutex mutex_;
};

// The part of a mapped input from `begin` to `end`.
inline Span<unsigned char> Piece(Span<unsigned char> bytes, uint64_t begin, uint64_t end) {
  return Span<unsigned char>(bytes.data() + begin, end - begin);
}
