#pragma once
// Text files written by all threads: chunks are formatted in parallel, each
// into a TextBuffer of its own, and handed to the output buffer in chunk
// order, so the stream receives the bytes, and the blocks, of a sequential
// writer. The progress count advances by each chunk's steps as it is handed
// on; a refused block stops the count where a sequential writer's would stop.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "io/output.h"
#include "io/progress.h"
#include "io/text_buffer.h"
#include "util/first_error.h"

namespace ordered_output_detail {

// Hands on one chunk of `steps` steps of `lines_per_step` lines each. A
// sequential writer counts a step once its text is in the buffer, and the
// byte that fills the buffer hands the block on at once; so when the stream
// refuses a block, the steps counted are those whose lines end before the
// block's last byte.
inline void HandOver(const TextBuffer& text, uint64_t steps, uint64_t lines_per_step,
                     ProgressReporter& progress) {
  const char* bytes = text.data();
  uint64_t done = 0;
  while (done < text.size()) {
    const uint64_t piece = std::min(text.size() - done, OutputBufferRoom());
    try {
      writeBytes(bytes + done, piece);
    } catch (...) {
      const uint64_t lines = std::count(bytes, bytes + done + piece - 1, '\n');
      progress.advance(lines / lines_per_step);
      throw;
    }
    done += piece;
  }
  progress.advance(steps);
}

}  // namespace ordered_output_detail

// Writes chunks 0 .. chunks - 1 in order. format(c, text) appends chunk c's
// text to the empty buffer `text` (at most `most_bytes` bytes) and returns
// its steps. The error thrown is the one of the lowest chunk that failed.
//
// The chunks go in rounds of one a thread, with two sets of buffers: while
// the threads format a round, one of them hands on the round before. Threads
// meet once a round, not once a chunk, so one that is held up by other
// processes on the machine delays the others less.
template <typename Format>
void WriteChunksInOrder(uint64_t chunks, uint64_t most_bytes, uint64_t lines_per_step,
                        ProgressReporter& progress, Format&& format) {
  if (chunks == 0) return;
  const uint64_t threads = std::min<uint64_t>(omp_get_max_threads(), chunks);
  const uint64_t rounds = (chunks + threads - 1) / threads;
  const uint64_t slots = rounds > 1 ? 2 * threads : threads;
  std::vector<TextBuffer> buffers;
  buffers.reserve(slots);
  for (uint64_t s = 0; s < slots; ++s) buffers.emplace_back(most_bytes);
  std::vector<uint64_t> steps(slots);
  std::vector<char> formatted(slots);
  const auto slot = [&](uint64_t c) { return c % slots; };
  FirstError error;
  // Set, in chunk order, once a chunk failed; later chunks skip their work.
  std::atomic<bool> stopped{false};
#pragma omp parallel num_threads(threads)
  for (uint64_t r = 0; r <= rounds; ++r) {
    if (r > 0) {
#pragma omp single nowait
      for (uint64_t c = (r - 1) * threads; c < std::min(chunks, r * threads); ++c) {
        error.Run(c, [&] {
          if (stopped) return;
          if (!formatted[slot(c)]) {
            stopped = true;
            return;
          }
          try {
            ordered_output_detail::HandOver(buffers[slot(c)], steps[slot(c)], lines_per_step,
                                            progress);
          } catch (...) {
            stopped = true;
            throw;
          }
        });
      }
    }
    if (r < rounds) {
#pragma omp for schedule(dynamic, 1) nowait
      for (uint64_t c = r * threads; c < std::min(chunks, (r + 1) * threads); ++c) {
        formatted[slot(c)] = false;
        error.Run(c, [&] {
          if (stopped.load(std::memory_order_relaxed)) return;
          TextBuffer& text = buffers[slot(c)];
          text.Clear();
          steps[slot(c)] = format(c, text);
          formatted[slot(c)] = true;
        });
      }
    }
#pragma omp barrier
  }
  error.Rethrow();
}
