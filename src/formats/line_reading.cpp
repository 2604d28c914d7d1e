#include "formats/line_reading.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "flags.h"
#include "formats/edge_list.h"
#include "formats/line_records.h"
#include "formats/text_chunks.h"
#include "io/input.h"
#include "io/input_blocks.h"
#include "io/text_lines.h"
#include "util/first_error.h"
#include "util/parallel.h"

namespace {

constexpr uint64_t kIdBound = kMaxNodeId + 1;

std::string InputName() { return flags::input_file.empty() ? "standard input" : flags::input_file; }

// The line feeds of a chunk, which number its lines, and a bound on its
// records: a record's line has at least three bytes ("1 2") and does not
// start with a comment's first byte.
struct LineCount {
  uint64_t feeds = 0;
  uint64_t most_records = 0;
};

LineCount CountLines(const unsigned char* pos, const unsigned char* end) {
  LineCount count;
  while (pos < end) {
    const void* feed = std::memchr(pos, '\n', static_cast<size_t>(end - pos));
    const unsigned char* line_end = feed ? static_cast<const unsigned char*>(feed) : end;
    if (line_end - pos >= 3 && *pos != '#' && *pos != '%') ++count.most_records;
    if (feed == nullptr) break;
    ++count.feeds;
    pos = line_end + 1;
  }
  return count;
}

// The record sink of the sequential paths: each kept record appended in input
// order with a tick.
auto AppendInOrder(PairBuffer& pairs, ProgressReporter& progress, uint64_t& max_id,
                   uint64_t& self_loops) {
  return [&pairs, &progress, &max_id, &self_loops](uint64_t u, uint64_t v) {
    if (u == v) {
      ++self_loops;
      return;
    }
    pairs.push_back(static_cast<node_t>(std::min(u, v)), static_cast<node_t>(std::max(u, v)));
    max_id = std::max(max_id, std::max(u, v));
    progress.tick();
  };
}

// A mapped input on one thread, fed in pieces whose pages are released behind
// the scan.
void ReadMappedInOrder(int width, Span<unsigned char> bytes, uint64_t piece_bytes,
                       PairBuffer& pairs, ProgressReporter& progress, uint64_t& max_id,
                       uint64_t& self_loops) {
  const std::string name = InputName();
  LineRecordScanner scanner(width, kIdBound, 0, name);
  const auto on_record = AppendInOrder(pairs, progress, max_id, self_loops);
  const std::vector<uint64_t> bounds = SplitAtLineFeeds(bytes.data(), bytes.size(), piece_bytes);
  for (uint64_t c = 0; c + 1 < bounds.size(); ++c) {
    scanner.Feed(bytes.data() + bounds[c], bytes.data() + bounds[c + 1], on_record);
    ReleaseInputPages(Piece(bytes, bounds[c], bounds[c + 1]));
  }
  scanner.Finish(on_record);
}

// A mapped input, one chunk at a time on every thread: the lines of each chunk
// are counted first, so that each chunk knows the number of its first line and
// where its pairs go.
void ReadMappedChunks(int width, Span<unsigned char> bytes, uint64_t chunk_bytes, PairBuffer& pairs,
                      ProgressReporter& progress, uint64_t& max_id, uint64_t& self_loops) {
  const unsigned char* data = bytes.data();
  const std::vector<uint64_t> bounds = SplitAtLineFeeds(data, bytes.size(), chunk_bytes);
  const uint64_t chunks = bounds.size() - 1;
  std::vector<LineCount> counts(chunks);
#pragma omp parallel for schedule(dynamic, 1)
  for (uint64_t c = 0; c < chunks; ++c) {
    counts[c] = CountLines(data + bounds[c], data + bounds[c + 1]);
    ReleaseInputPages(Piece(bytes, bounds[c], bounds[c + 1]));
  }
  std::vector<uint64_t> starts(chunks + 1, 0), first_lines(chunks, 0);
  for (uint64_t c = 0; c < chunks; ++c) {
    starts[c + 1] = starts[c] + counts[c].most_records;
    if (c + 1 < chunks) first_lines[c + 1] = first_lines[c] + counts[c].feeds;
  }

  const std::string name = InputName();
  const uint64_t first = pairs.size();
  PairBuffer::Pair* out = pairs.append_uninitialized(starts[chunks]);
  std::vector<ChunkResult> results(chunks);
  ChunkProgress chunk_progress(progress, results);
  FirstError error;
#pragma omp parallel for schedule(dynamic, 1)
  for (uint64_t c = 0; c < chunks; ++c) {
    // Counted in this thread's own variables: results of neighbouring chunks
    // share cache lines.
    ChunkResult result;
    error.Run(c, [&] {
      PairBuffer::Pair* range = out + starts[c];
      const auto keep = [&](uint64_t u, uint64_t v) {
        if (u == v) {
          ++result.self_loops;
          return;
        }
        range[result.kept++] = PairBuffer::Pair{static_cast<node_t>(std::min(u, v)),
                                                static_cast<node_t>(std::max(u, v))};
        result.max_id = std::max(result.max_id, std::max(u, v));
      };
      LineRecordScanner scanner(width, kIdBound, first_lines[c], name);
      scanner.Feed(data + bounds[c], data + bounds[c + 1], keep);
      scanner.Finish(keep);
      result.failed = false;
    });
    ReleaseInputPages(Piece(bytes, bounds[c], bounds[c + 1]));
    result.ends_input = result.failed;
    results[c] = result;
    chunk_progress.Done(c);
  }
  GatherChunks(pairs, first, out, starts, results, error, max_id, self_loops);
}

}  // namespace

uint64_t ReadTextLines(int width, PairBuffer& pairs, ProgressReporter& progress,
                       uint64_t chunk_bytes, uint64_t& self_loops) {
  uint64_t max_id = 0;
  if (!InputIsMapped()) {
    const std::string name = InputName();
    LineRecordScanner scanner(width, kIdBound, 0, name);
    const auto on_record = AppendInOrder(pairs, progress, max_id, self_loops);
    if (ScanInputBlocks([&](Span<unsigned char> block) {
          return scanner.Feed(block.begin(), block.end(), on_record);
        }))
      scanner.Finish(on_record);
    return max_id;
  }
  const Span<unsigned char> bytes = TakeBufferedInput();
  if (chunk_bytes == 0) chunk_bytes = kTextChunkBytes;
  if (ThreadCount() == 1 || bytes.size() <= chunk_bytes)
    ReadMappedInOrder(width, bytes, chunk_bytes, pairs, progress, max_id, self_loops);
  else
    ReadMappedChunks(width, bytes, chunk_bytes, pairs, progress, max_id, self_loops);
  ReleaseInputMapping();
  return max_id;
}
