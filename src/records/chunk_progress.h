#pragma once
// The results of the chunks of a mapped input that threads parse in any
// order, and the progress they make in input order.
#include <cstdint>
#include <mutex>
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

// The part of a mapped input from `begin` to `end`.
inline Span<unsigned char> Piece(Span<unsigned char> bytes, uint64_t begin, uint64_t end) {
  return Span<unsigned char>(bytes.data() + begin, end - begin);
}
