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

// Chunks that end in any order, and the run of them from the first that have
// all ended, handed out in steps of at least `step` chunks (the last step
// may be shorter).
class EndedRun {
 public:
  EndedRun(uint64_t chunks, uint64_t step) : ended_(chunks, 0), step_(step) {}

  // Chunk c has ended; returns the chunks [first, last) of the run's next
  // step when it is complete, or an empty range.
  std::pair<uint64_t, uint64_t> End(uint64_t chunk) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_[chunk] = 1;
    while (next_ < ended_.size() && ended_[next_]) ++next_;
    if (next_ - handed_ < step_ && next_ < ended_.size()) return {next_, next_};
    const uint64_t first = handed_;
    handed_ = next_;
    return {first, next_};
  }

 private:
  std::vector<char> ended_;
  uint64_t step_;
  uint64_t next_ = 0;    // the first chunk that has not ended
  uint64_t handed_ = 0;  // the end of the last step handed out
  std::mutex mutex_;
};

// The part of a mapped input from `begin` to `end`.
inline Span<unsigned char> Piece(Span<unsigned char> bytes, uint64_t begin, uint64_t end) {
  return Span<unsigned char>(bytes.data() + begin, end - begin);
}
