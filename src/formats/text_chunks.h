#pragma once
// The pieces shared by the number-stream reader (edge_list.cpp) and the line
// reader (line_reading.cpp): the results and progress of the chunks of a
// mapped input parsed on all threads, the closing of the gaps between their
// pairs, and the read-ahead of input that comes in blocks.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

#include "graph/pair_buffer.h"
#include "io/input.h"
#include "io/progress.h"
#include "util/first_error.h"
#include "util/parallel.h"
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

// Chunk c of the window [first, last] holds its kept pairs at
// [starts[c], starts[c] + kept) of its range [starts[c], starts[c + 1]),
// counted from starts[first]. Moves pairs from the top into the gaps so that
// the pairs of the window fill [0, kept in all), which it returns; the order
// of the pairs does not matter to the lists built from them.
inline uint64_t CloseGaps(PairBuffer::Pair* pairs, const std::vector<uint64_t>& starts,
                          const std::vector<ChunkResult>& results, uint64_t first, uint64_t last) {
  const uint64_t base = starts[first];
  uint64_t total = 0;
  for (uint64_t c = first; c <= last; ++c) total += results[c].kept;
  uint64_t source_chunk = last;
  uint64_t source_end = starts[last] - base + results[last].kept;
  for (uint64_t c = first; c <= last; ++c) {
    const uint64_t gap_end = std::min(starts[c + 1] - base, total);
    for (uint64_t hole = starts[c] - base + results[c].kept; hole < gap_end; ++hole) {
      // The next kept pair at or above total, from the top down.
      while (source_end <= std::max(starts[source_chunk] - base, total)) {
        --source_chunk;
        source_end = starts[source_chunk] - base + results[source_chunk].kept;
      }
      pairs[hole] = pairs[--source_end];
    }
  }
  return total;
}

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
  pairs.truncate(first + CloseGaps(out, starts, results, 0, last));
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

// A block of input read ahead, with the error that cut it short, if any.
struct Block {
  std::vector<unsigned char> bytes;
  size_t size = 0;
  bool last = false;  // the input ends after it
  std::exception_ptr error;
};

// Several reads a block, to keep the hand-overs few; every read has room for
// a whole input block, so that the reads are those of nextInt().
inline void FillBlock(Block& block) noexcept {
  block.size = 0;
  block.last = false;
  block.error = nullptr;
  try {
    while (block.size + kInputBlockBytes <= block.bytes.size()) {
      const size_t got = ReadInputBlock(block.bytes.data() + block.size);
      if (got == 0) {
        block.last = true;
        return;
      }
      block.size += got;
    }
  } catch (...) {
    block.error = std::current_exception();
  }
}

// Feeds input that comes in blocks to `scanner`: one thread scans a block
// while another reads or inflates the next. A block's own bytes are scanned
// before the error that ended it is thrown, as a sequential loop meets them
// first. scanner.Feed(begin, end, on_record) returns false when the input
// ends there; scanner.Finish(on_record) ends the input.
template <typename Scanner, typename OnRecord>
void FeedStreamBlocks(Scanner& scanner, OnRecord& on_record) {
  constexpr size_t kBlockBytes = 4 * kInputBlockBytes;
  Block blocks[2];
  for (Block& block : blocks) block.bytes.resize(kBlockBytes);
  Span<unsigned char> current = TakeBufferedInput();
  bool current_is_last = false;
  std::exception_ptr current_error;
  const bool overlap = ThreadCount() > 1;
  for (int next = 0;; next ^= 1) {
    Block& ahead = blocks[next];
    const bool read_ahead = !current_is_last && !current_error;
    bool went_on = true;
    FirstError scan_error;
#pragma omp parallel sections num_threads(2) if (overlap)
    {
#pragma omp section
      {
        if (read_ahead) FillBlock(ahead);
      }
#pragma omp section
      {
        scan_error.Run(0,
                       [&] { went_on = scanner.Feed(current.begin(), current.end(), on_record); });
      }
    }
    scan_error.Rethrow();
    if (!went_on) return;
    if (current_error) std::rethrow_exception(current_error);
    if (current_is_last) {
      scanner.Finish(on_record);
      return;
    }
    current = Span<unsigned char>(ahead.bytes.data(), ahead.size);
    current_is_last = ahead.last;
    current_error = ahead.error;
  }
}
