#include "formats/edge_list.h"

#include <algorithm>
#include <vector>

#include "formats/line_reading.h"
#include "formats/text_chunks.h"
#include "io/input.h"
#include "io/input_blocks.h"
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

// The rule on one record; `keep` takes each kept pair, `self_loops` counts
// the others. False when the record ends the input, as the sequential loop
// breaks there before any check.
template <typename Keep>
inline bool TakeRecord(const EdgeRecordRule& rule, uint64_t u, uint64_t v, uint64_t& self_loops,
                       Keep&& keep) {
  if (u == kEndOfInput || v == kEndOfInput) return false;
  if (u >= rule.id_bound) rule.refuse(u);
  if (v >= rule.id_bound) rule.refuse(v);
  if (u != v)
    keep(static_cast<node_t>(std::min(u, v)), static_cast<node_t>(std::max(u, v)));
  else
    ++self_loops;
  return true;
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
// order with a tick, the largest id kept in max_id, the self-loops counted.
auto AppendInOrder(const EdgeRecordRule& rule, PairBuffer& pairs, ProgressReporter& progress,
                   uint64_t& max_id, uint64_t& self_loops) {
  return [&rule, &pairs, &progress, &max_id, &self_loops](uint64_t u, uint64_t v) {
    return TakeRecord(rule, u, v, self_loops, [&](node_t a, node_t b) {
      pairs.push_back(a, b);
      max_id = std::max<uint64_t>(max_id, b);
      progress.tick();
    });
  };
}

// The records of a mapped input on one thread, scanned in pieces whose pages
// are released behind the scan; the pair list grows as it goes.
void ReadMappedInOrder(const EdgeRecordRule& rule, Span<unsigned char> bytes, uint64_t piece_bytes,
                       PairBuffer& pairs, ProgressReporter& progress, uint64_t& max_id,
                       uint64_t& self_loops) {
  const auto on_record = AppendInOrder(rule, pairs, progress, max_id, self_loops);
  const std::vector<uint64_t> bounds = SplitBeforeScanning(bytes, piece_bytes);
  const unsigned char* pos = bytes.data();
  for (uint64_t c = 0; c + 1 < bounds.size(); ++c) {
    if (!ScanRecordsFrom(pos, bytes.data() + bounds[c + 1], bytes.end(), rule.width, on_record))
      break;
    ReleaseInputPages(Piece(bytes, bounds[c], bounds[c + 1]));
  }
}

// The records of a mapped input, one chunk at a time on every thread: the
// numbers of each chunk are counted first, so that each chunk knows where its
// first record starts and where its pairs go. Both passes run in windows of
// chunks and release a window's pages once it is done: a chunk's pages are
// released as it ends, but a large folio shared with a neighbour that ended
// earlier is mapped again whole, and would stay mapped.
void ReadMappedChunks(const EdgeRecordRule& rule, Span<unsigned char> bytes, uint64_t chunk_bytes,
                      PairBuffer& pairs, ProgressReporter& progress, uint64_t& max_id,
                      uint64_t& self_loops) {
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
        const bool went_on = ScanChunkRecords(
            data, bytes.size(), bounds[c], bounds[c + 1], skips[c], rule.width,
            [&](uint64_t u, uint64_t v) {
              return TakeRecord(rule, u, v, result.self_loops, [&](node_t x, node_t y) {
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
    std::vector<uint64_t> window_starts, kept;
    for (uint64_t c = a; c <= last + 1; ++c) window_starts.push_back(starts[c] - starts[a]);
    for (uint64_t c = a; c <= last; ++c) kept.push_back(results[c].kept);
    pairs.truncate(first + CloseChunkGaps(out, window_starts, kept));
    for (uint64_t c = a; c <= last; ++c) {
      max_id = std::max(max_id, results[c].max_id);
      self_loops += results[c].self_loops;
    }
    if (results[last].ends_input) {
      if (results[last].failed) error.Rethrow();  // no chunk before it failed
      break;
    }
    a = b;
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
                       uint64_t chunk_bytes, uint64_t* self_loops) {
  const ScopedPhase phase("reading edges");
  uint64_t max_id = 0, dropped = 0;
  if (!InputIsMapped()) {
    // Input that comes in blocks: one thread scans a block while another
    // reads or inflates the next.
    const auto on_record = AppendInOrder(rule, pairs, progress, max_id, dropped);
    StreamRecordScanner scanner(rule.width);
    if (ScanInputBlocks([&](Span<unsigned char> block) {
          return scanner.Feed(block.begin(), block.end(), on_record);
        }))
      scanner.Finish(on_record);
  } else {
    const Span<unsigned char> bytes = TakeBufferedInput();
    if (chunk_bytes == 0) chunk_bytes = kTextChunkBytes;
    // One chunk in all is not worth a count of its numbers and a parallel loop.
    if (ThreadCount() == 1 || bytes.size() <= chunk_bytes)
      ReadMappedInOrder(rule, bytes, chunk_bytes, pairs, progress, max_id, dropped);
    else
      ReadMappedChunks(rule, bytes, chunk_bytes, pairs, progress, max_id, dropped);
    ReleaseInputMapping();
  }
  if (self_loops != nullptr) *self_loops += dropped;
  return max_id;
}

EdgeListBuilder::EdgeListBuilder(int options)
    : bidirectional_((options & GraphReadOptions::BIDIRECTIONAL) != 0) {
  reading_.emplace("Reading edges");
}

void EdgeListBuilder::Reserve(uint64_t records) { pairs_.reserve_stated(records); }

void EdgeListBuilder::AddTextRecords(int width, uint64_t chunk_bytes) {
  const EdgeRecordRule rule{width, kMaxNodeId + 1, [](uint64_t id) { ThrowNodeIdTooLarge(id); }};
  max_id_ = std::max(max_id_, ReadTextEdges(rule, pairs_, *reading_, chunk_bytes, &self_loops_));
}

void EdgeListBuilder::AddTextLines(int width, uint64_t chunk_bytes) {
  max_id_ = std::max(max_id_, ReadTextLines(width, pairs_, *reading_, chunk_bytes, self_loops_));
}

void EdgeListBuilder::EndReading() {
  if (!reading_) return;
  kept_ = reading_->count();
  reading_.reset();
}

std::unique_ptr<Graph> EdgeListBuilder::Build() {
  EndReading();
  std::unique_ptr<InMemoryGraph> graph =
      nodes_ ? BuildGraphOfNodes(pairs_, bidirectional_, *nodes_, "Cleaning adj lists")
             : BuildGraphFromPairs(pairs_, bidirectional_, max_id_, "Cleaning adj lists");
  // Counted by the reading progress: the pair list may have been compacted.
  const uint64_t edges = bidirectional_ ? graph->edges() / 2 : graph->edges();
  graph->record_counts_ = RecordCounts{kept_ + self_loops_, self_loops_, kept_ - edges};
  return graph;
}
