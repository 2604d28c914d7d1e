#pragma once
// The reading engine of the text readers: the rest of a GraphInput read as
// records of one syntax (records/syntax.h) through the record rule
// (records/record_sink.h) into a pair list. Four paths, one result:
// - input that is not mapped (a pipe, compressed input) on several threads,
//   for a syntax that tells where to cut its batches: batches of the blocks
//   that another thread reads or inflates, each parsed in parallel windows
//   (records/stream_batches.h);
// - input that is not mapped otherwise: the syntax's scanner fed block by
//   block while another thread reads or inflates the next;
// - mapped input at one thread, or of one chunk: the scanner fed piece by
//   piece, each piece's pages released behind it;
// - mapped input on several threads: parallel windows of chunks
//   (records/mapped_windows.h).
// The pairs, errors and progress lines are those of reading the records in
// order; only the order of the pairs may differ.
#include <cstdint>
#include <vector>

#include "graph/pair_buffer.h"
#include "io/input.h"
#include "io/input_ahead.h"
#include "io/progress.h"
#include "records/chunk_progress.h"
#include "records/mapped_windows.h"
#include "records/record_sink.h"
#include "records/stream_batches.h"
#include "records/syntax.h"
#include "util/parallel.h"

// The size of the chunks of a mapped input.
constexpr uint64_t kTextChunkBytes = uint64_t{1} << 20;

// The records of input that comes in blocks, in order.
template <typename Syntax>
void ReadStreamed(GraphInput& input, const Syntax& syntax, OrderedSink& sink) {
  auto scanner = syntax.StartScanner();
  InputAhead ahead(input, kStreamBlockBytes, 0);
  for (;;) {
    const InputAhead::Block block = ahead.Next();
    if (!scanner.Feed(block.bytes.begin(), block.bytes.end(), sink)) return;
    if (block.last) break;
  }
  scanner.Finish(sink);
}

// The records of the mapped `bytes` on one thread, in pieces of about
// piece_bytes whose pages are released behind the scan.
template <typename Syntax>
void ReadMappedInOrder(const GraphInput& input, const Syntax& syntax, Span<unsigned char> bytes,
                       uint64_t piece_bytes, OrderedSink& sink) {
  const std::vector<uint64_t> bounds = SplitReleasing(input, syntax, bytes, piece_bytes, false);
  auto scanner = syntax.StartMappedScanner(bytes);
  for (uint64_t c = 0; c + 1 < bounds.size(); ++c) {
    if (!scanner.Feed(bytes.data() + bounds[c], bytes.data() + bounds[c + 1], sink)) return;
    input.ReleasePages(Piece(bytes, bounds[c], bounds[c + 1]));
  }
  scanner.Finish(sink);
}

// The rest of the input through `syntax` and `rule`: kept pairs appended to
// `pairs`, one progress step each. A mapped input is parsed in chunks of
// about chunk_bytes (0: kTextChunkBytes) on all threads, or in order at one
// thread or when it is a single chunk, and then unmapped; input in blocks in
// batches of chunks of chunk_bytes (0: kBatchChunkBytes) on several threads,
// where the syntax allows.
template <typename Syntax>
RecordTally ReadRecords(GraphInput& input, const Syntax& syntax, const RecordRule& rule,
                        PairBuffer& pairs, ProgressReporter& progress, uint64_t chunk_bytes = 0) {
  RecordTally tally;
  OrderedSink sink(rule, pairs, progress, tally);
  if (!input.Mapped()) {
    if constexpr (HasBatchCut<Syntax>::value) {
      if (ThreadCount() > 1) {
        ReadInBatches(input, syntax, chunk_bytes, rule, pairs, progress, tally, sink);
        return tally;
      }
    }
    ReadStreamed(input, syntax, sink);
    return tally;
  }
  const Span<unsigned char> bytes = input.TakeBuffered();
  if (chunk_bytes == 0) chunk_bytes = kTextChunkBytes;
  // One chunk in all is not worth a count and a parallel loop.
  if (ThreadCount() == 1 || bytes.size() <= chunk_bytes)
    ReadMappedInOrder(input, syntax, bytes, chunk_bytes, sink);
  else
    ReadMappedWindows(input, syntax, bytes, chunk_bytes, rule, pairs, progress, tally);
  input.ReleaseMapping();
  return tally;
}
