#include "formats/edge_list.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "io/input.h"
#include "io/input_blocks.h"
#include "io/number_chunks.h"
#include "util/first_error.h"
#include "util/parallel.h"

namespace {

using Pair = PairBuffer::Pair;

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

// The part of a mapped input from `begin` to `end`.
Span<unsigned char> Piece(Span<unsigned char> bytes, uint64_t begin, uint64_t end) {
  return Span<unsigned char>(bytes.data() + begin, end - begin);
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
  const std::vector<uint64_t> bounds = SplitAtSeparators(bytes.data(), bytes.size(), piece_bytes);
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
// first record starts and where its pairs go.
uint64_t ReadMappedChunks(const EdgeRecordRule& rule, Span<unsigned char> bytes,
                          uint64_t chunk_bytes, PairBuffer& pairs, ProgressReporter& progress) {
  const unsigned char* data = bytes.data();
  const std::vector<uint64_t> bounds = SplitAtSeparators(data, bytes.size(), chunk_bytes);
  const uint64_t chunks = bounds.size() - 1;
  std::vector<uint64_t> counts(chunks);
#pragma omp parallel for schedule(dynamic, 1)
  for (uint64_t c = 0; c < chunks; ++c) {
    counts[c] = CountNumbers(data, bounds[c], bounds[c + 1]);
    ReleaseInputPages(Piece(bytes, bounds[c], bounds[c + 1]));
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

  const uint64_t first = pairs.size();
  Pair* out = pairs.append_uninitialized(starts[chunks]);
  std::vector<ChunkResult> results(chunks);
  ChunkProgress chunk_progress(progress, results);
  FirstError error;
#pragma omp parallel for schedule(dynamic, 1)
  for (uint64_t c = 0; c < chunks; ++c) {
    // Counted in this thread's own variables: results of neighbouring chunks
    // share cache lines.
    ChunkResult result;
    error.Run(c, [&] {
      Pair* range = out + starts[c];
      const bool went_on =
          ScanChunkRecords(data, bytes.size(), bounds[c], bounds[c + 1], skips[c], rule.width,
                           [&](uint64_t u, uint64_t v) {
                             return TakeRecord(rule, u, v, [&](node_t a, node_t b) {
                               range[result.kept++] = Pair{a, b};
                               result.max_id = std::max<uint64_t>(result.max_id, b);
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

  uint64_t last = 0;
  while (last + 1 < chunks && !results[last].ends_input) ++last;
  std::vector<uint64_t> kept(last + 1);
  for (uint64_t c = 0; c <= last; ++c) kept[c] = results[c].kept;
  pairs.truncate(first + CloseChunkGaps(out, starts, kept));
  if (results[last].failed) error.Rethrow();  // no chunk before it failed
  uint64_t max_id = 0;
  for (uint64_t c = 0; c <= last; ++c) max_id = std::max(max_id, results[c].max_id);
  return max_id;
}

// The records of input that comes in blocks, scanned while the next block is
// read or decompressed.
uint64_t ReadStreamBlocks(const EdgeRecordRule& rule, PairBuffer& pairs,
                          ProgressReporter& progress) {
  uint64_t max_id = 0;
  const auto on_record = AppendInOrder(rule, pairs, progress, max_id);
  StreamRecordScanner scanner(rule.width);
  if (ScanInputBlocks([&](Span<unsigned char> block) {
        return scanner.Feed(block.begin(), block.end(), on_record);
      }))
    scanner.Finish(on_record);
  return max_id;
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

void EdgeListBuilder::Reserve(uint64_t records) { pairs_.reserve(records); }

void EdgeListBuilder::AddTextRecords(int width, uint64_t chunk_bytes) {
  const EdgeRecordRule rule{width, kMaxNodeId + 1, [](uint64_t id) { ThrowNodeIdTooLarge(id); }};
  max_id_ = std::max(max_id_, ReadTextEdges(rule, pairs_, *reading_, chunk_bytes));
}

std::unique_ptr<Graph> EdgeListBuilder::Build() {
  EndReading();
  if (nodes_) return BuildGraphOfNodes(pairs_, bidirectional_, *nodes_, "Cleaning adj lists");
  return BuildGraphFromPairs(pairs_, bidirectional_, max_id_, "Cleaning adj lists");
}
