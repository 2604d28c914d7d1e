#include "formats/edge_list.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

#include "io/input.h"
#include "io/number_chunks.h"
#include "util/first_error.h"
#include "util/parallel.h"
#include "util/phase.h"

namespace {

using Pair = PairBuffer::Pair;

// The records of one parallel window of a mapped input, unless the pair list
// holds more already.
constexpr uint64_t kWindowRecords = PairBuffer::kCompactFrom;
// The chunks of one window of the counting pass.
constexpr uint64_t kCountWindowChunks = 64;

// The rule on one record; `keep` takes each kept pair. False when the record
// ends the input, as the sequential loop breaks there before any check.
template <typename Keep>
inline bool TakeRecord(const EdgeRecordRule& rule, uint64_t u, uint64_t v, Keep&& keep) {
  if (u == kEndOfInput || v == kEndOfInput) return false;
  if (u >= rule.id_bound) rule.refuse(u);
  if (v >= rule.id_bound) rule.refuse(v);
  if (u != v) keep(static_cast<node_t>(std::min(u, v)), static_cast<node_t>(std::max(u, v)));
  return true;
}

// What a chunk of a mapped input found: its kept pairs, their largest end, and
// whether the input ends in it (a record ending it, or an error).
struct ChunkResult {
  uint64_t kept = 0;
  uint64_t max_id = 0;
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
uint64_t CloseGaps(Pair* pairs, const std::vector<uint64_t>& starts,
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

// The part of a mapped input from `begin` to `end`.
Span<unsigned char> Piece(Span<unsigned char> bytes, uint64_t begin, uint64_t end) {
  return Span<unsigned char>(bytes.data() + begin, end - begin);
}

// The bounds of pieces of about piece_bytes that end at separators. Finding
// them touches the pages at every bound; where the system maps a file in
// large folios that maps a folio each, most of the file, so each stretch is
// released as soon as the search has passed it.
std::vector<uint64_t> SplitBeforeScanning(Span<unsigned char> bytes, uint64_t piece_bytes) {
  return SplitAtSeparators(
      bytes.data(), bytes.size(), piece_bytes,
      [bytes](uint64_t begin, uint64_t end) { ReleaseInputPages(Piece(bytes, begin, end)); });
}

// The record sink of the sequential paths: each kept record appended in input
// order with a tick, and the largest id kept in max_id.
auto AppendInOrder(const EdgeRecordRule& rule, PairBuffer& pairs, ProgressReporter& progress,
                   uint64_t& max_id) {
  return [&rule, &pairs, &progress, &max_id](uint64_t u, uint64_t v) {
    return TakeRecord(rule, u, v, [&](node_t a, node_t b) {
      pairs.push_back(a, b);
      max_id = std::max<uint64_t>(max_id, b);
      progress.tick();
    });
  };
}

// The records of a mapped input on one thread, scanned in pieces whose pages
// are released behind the scan; the pair list grows as it goes.
uint64_t ReadMappedInOrder(const EdgeRecordRule& rule, Span<unsigned char> bytes,
                           uint64_t piece_bytes, PairBuffer& pairs, ProgressReporter& progress) {
  uint64_t max_id = 0;
  const auto on_record = AppendInOrder(rule, pairs, progress, max_id);
  const std::vector<uint64_t> bounds = SplitBeforeScanning(bytes, piece_bytes);
  const unsigned char* pos = bytes.data();
  for (uint64_t c = 0; c + 1 < bounds.size(); ++c) {
    if (!ScanRecordsFrom(pos, bytes.data() + bounds[c + 1], bytes.end(), rule.width, on_record))
      break;
    ReleaseInputPages(Piece(bytes, bounds[c], bounds[c + 1]));
  }
  return max_id;
}

// The records of a mapped input, one chunk at a time on every thread: the
// numbers of each chunk are counted first, so that each chunk knows where its
// first record starts and where its pairs go. Both passes run in windows of
// chunks and release a window's pages once it is done: a chunk's pages are
// released as it ends, but a large folio shared with a neighbour that ended
// earlier is mapped again whole, and would stay mapped.
uint64_t ReadMappedChunks(const EdgeRecordRule& rule, Span<unsigned char> bytes,
                          uint64_t chunk_bytes, PairBuffer& pairs, ProgressReporter& progress) {
  const unsigned char* data = bytes.data();
  const std::vector<uint64_t> bounds = SplitBeforeScanning(bytes, chunk_bytes);
  const uint64_t chunks = bounds.size() - 1;
  std::vector<uint64_t> counts(chunks);
  for (uint64_t a = 0; a < chunks; a += kCountWindowChunks) {
    const uint64_t b = std::min(chunks, a + kCountWindowChunks);
#pragma omp parallel for schedule(dynamic, 1)
    for (uint64_t c = a; c < b; ++c) {
      counts[c] = CountNumbers(data, bounds[c], bounds[c + 1]);
      ReleaseInputPages(Piece(bytes, bounds[c], bounds[c + 1]));
    }
    ReleaseInputPages(Piece(bytes, bounds[a], bounds[b]));
  }

  // Chunk c owns the records whose first number starts in it: numbers
  // [before, before + counts[c]) of the input, records from ceil(before / width).
  const uint64_t width = static_cast<uint64_t>(rule.width);
  std::vector<uint64_t> starts(chunks + 1), skips(chunks);
  uint64_t before = 0;
  for (uint64_t c = 0; c < chunks; ++c) {
    starts[c] = (before + width - 1) / width;
    skips[c] = starts[c] * width - before;
    before += counts[c];
  }
  starts[chunks] = (before + width - 1) / width;

  std::vector<ChunkResult> results(chunks);
  ChunkProgress chunk_progress(progress, results);
  FirstError error;
  uint64_t max_id = 0;
  // Windows of chunks, each of at most kWindowRecords records or as many as
  // the pair list holds (and at least one chunk): between two windows the
  // list may compact its repeats before it grows.
  for (uint64_t a = 0; a < chunks;) {
    const uint64_t most = std::max(kWindowRecords, pairs.size());
    uint64_t b = a + 1;
    while (b < chunks && starts[b + 1] - starts[a] <= most) ++b;
    pairs.MakeRoom(starts[b] - starts[a], starts[chunks] - starts[a]);
    const uint64_t first = pairs.size();
    Pair* out = pairs.append_uninitialized(starts[b] - starts[a]);
#pragma omp parallel for schedule(dynamic, 1)
    for (uint64_t c = a; c < b; ++c) {
      // Counted in this thread's own variables: results of neighbouring chunks
      // share cache lines.
      ChunkResult result;
      error.Run(c, [&] {
        Pair* range = out + (starts[c] - starts[a]);
        const bool went_on =
            ScanChunkRecords(data, bytes.size(), bounds[c], bounds[c + 1], skips[c], rule.width,
                             [&](uint64_t u, uint64_t v) {
                               return TakeRecord(rule, u, v, [&](node_t x, node_t y) {
                                 range[result.kept++] = Pair{x, y};
                                 result.max_id = std::max<uint64_t>(result.max_id, y);
                               });
                             });
        result.ends_input = !went_on;
        result.failed = false;
      });
      ReleaseInputPages(Piece(bytes, bounds[c], bounds[c + 1]));
      if (result.failed) result.ends_input = true;
      results[c] = result;
      chunk_progress.Done(c);
    }

    ReleaseInputPages(Piece(bytes, bounds[a], bounds[b]));
    uint64_t last = a;
    while (last + 1 < b && !results[last].ends_input) ++last;
    pairs.truncate(first + CloseGaps(out, starts, results, a, last));
    for (uint64_t c = a; c <= last; ++c) max_id = std::max(max_id, results[c].max_id);
    if (results[last].ends_input) {
      if (results[last].failed) error.Rethrow();  // no chunk before it failed
      break;
    }
    a = b;
  }
  return max_id;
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
void FillBlock(Block& block) noexcept {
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

// The records of input that comes in blocks: one thread scans a block while
// another reads or inflates the next. A block's own bytes are scanned before
// the error that ended it is thrown, as the sequential loop meets them first.
uint64_t ReadStreamBlocks(const EdgeRecordRule& rule, PairBuffer& pairs,
                          ProgressReporter& progress) {
  constexpr size_t kBlockBytes = 4 * kInputBlockBytes;
  uint64_t max_id = 0;
  const auto on_record = AppendInOrder(rule, pairs, progress, max_id);
  StreamRecordScanner scanner(rule.width);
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
    if (!went_on) return max_id;
    if (current_error) std::rethrow_exception(current_error);
    if (current_is_last) {
      scanner.Finish(on_record);
      return max_id;
    }
    current = Span<unsigned char>(ahead.bytes.data(), ahead.size);
    current_is_last = ahead.last;
    current_error = ahead.error;
  }
}

}  // namespace

uint64_t CapByInputSize(uint64_t records) {
  constexpr uint64_t kRecordsOfUnknownInput = uint64_t{1} << 20;
  const uint64_t bound = InputSizeBound();
  // The last record may lack its line end: 4n - 1 bytes hold n records.
  const uint64_t most = bound == 0 ? kRecordsOfUnknownInput : (bound + 1) / 4;
  return std::min(records, most);
}

uint64_t ReadTextEdges(const EdgeRecordRule& rule, PairBuffer& pairs, ProgressReporter& progress,
                       uint64_t chunk_bytes) {
  const ScopedPhase phase("reading edges");
  if (!InputIsMapped()) return ReadStreamBlocks(rule, pairs, progress);
  const Span<unsigned char> bytes = TakeBufferedInput();
  if (chunk_bytes == 0) chunk_bytes = kTextChunkBytes;
  // One chunk in all is not worth a count of its numbers and a parallel loop.
  const uint64_t max_id = ThreadCount() == 1 || bytes.size() <= chunk_bytes
                              ? ReadMappedInOrder(rule, bytes, chunk_bytes, pairs, progress)
                              : ReadMappedChunks(rule, bytes, chunk_bytes, pairs, progress);
  ReleaseInputMapping();
  return max_id;
}

EdgeListBuilder::EdgeListBuilder(int options)
    : bidirectional_((options & GraphReadOptions::BIDIRECTIONAL) != 0) {
  reading_.emplace("Reading edges");
}

void EdgeListBuilder::Reserve(uint64_t records) { pairs_.reserve_stated(records); }

void EdgeListBuilder::AddTextRecords(int width, uint64_t chunk_bytes) {
  const EdgeRecordRule rule{width, kMaxNodeId + 1, [](uint64_t id) { ThrowNodeIdTooLarge(id); }};
  max_id_ = std::max(max_id_, ReadTextEdges(rule, pairs_, *reading_, chunk_bytes));
}

std::unique_ptr<Graph> EdgeListBuilder::Build() {
  EndReading();
  return BuildGraphFromPairs(pairs_, bidirectional_, max_id_, "Cleaning adj lists");
}
