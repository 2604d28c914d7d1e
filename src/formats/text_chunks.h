#pragma once
// The pieces shared by the number-stream reader (edge_list.cpp) and the line
// reader (line_reading.cpp): the results and progress of the chunks of a
// mapped input parsed on all threads, and the gathering of their pairs.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "graph/pair_buffer.h"
#include "io/progress.h"
#include "util/first_error.h"
#include "util/span.h"

// What a chunk of a mapped input found: its kept pairs, their largest end, the
// self-loops it dropped, and whether the input ends in it (a record ending it,
// or an error).
struct ChunkResult {
  uint64_t kept = 0;
  uint64_t max_id = 0;
  uint64_t self_loops = 0;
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
      progress_.advance(results_[next_].kept);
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

// The pairs of the chunks up to the one where the input ends, closed up at
// `out`, entry `first` of the list, whose size becomes what they kept.
// Rethrows the error that ended the input there, if any; otherwise adds up
// their largest end and their self-loops.
inline void GatherChunks(PairBuffer& pairs, uint64_t first, PairBuffer::Pair* out,
                         const std::vector<uint64_t>& starts,
                         const std::vector<ChunkResult>& results, const FirstError& error,
                         uint64_t& max_id, uint64_t& self_loops) {
  const uint64_t chunks = results.size();
  uint64_t last = 0;
  while (last + 1 < chunks && !results[last].ends_input) ++last;
  std::vector<uint64_t> kept(last + 1);
  for (uint64_t c = 0; c <= last; ++c) kept[c] = results[c].kept;
  pairs.truncate(first + CloseChunkGaps(out, starts, kept));
  if (results[last].failed) error.Rethrow();  // no chunk before it failed
  for (uint64_t c = 0; c <= last; ++c) {
    max_id = std::max(max_id, results[c].max_id);
    self_loops += results[c].self_loops;
  }
}

// The part of a mapped input from `begin` to `end`.
inline Span<unsigned char> Piece(Span<unsigned char> bytes, uint64_t begin, uint64_t end) {
  return Span<unsigned char>(bytes.data() + begin, end - begin);
}
