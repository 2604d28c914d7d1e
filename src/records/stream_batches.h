#pragma once
// The parallel path of the reading engine for input that comes in blocks (a
// pipe, compressed input): the blocks that a thread of their own reads ahead
// (io/input_ahead.h) are taken in batches, each parsed as a mapped input is
// (records/mapped_windows.h: split, counted, parsed in parallel windows)
// while the next block is read. A batch that more input follows is cut where
// the syntax says (BatchCut); the bytes after the cut begin the next batch,
// copied into the room before the next block when they come from another.
// The bytes past the last cut where a read or decompression error comes go to
// a scanner in order, as a reader in order meets them before the error; so
// does all the input after a batch without a cut in two blocks' length (a line
// that long), so that the memory stays bounded.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graph/pair_buffer.h"
#include "io/input.h"
#include "io/input_ahead.h"
#include "io/progress.h"
#include "records/mapped_windows.h"
#include "records/record_sink.h"
#include "records/syntax.h"
#include "util/first_error.h"
#include "util/memory_available.h"
#include "util/span.h"

// The blocks of the batches where memory is plentiful (kPlentifulMemory for
// the peak of the run). Elsewhere half those of a reader in order
// (kStreamBlockBytes): the threads of the parallel regions take some memory
// of their own (their stacks, and the allocator's arena of each that
// allocates), and the pair list has at least the room it has in order.
constexpr size_t kStreamBatchBytes = size_t{8} << 20;
constexpr size_t kTightBatchBytes = 2 * kInputBlockBytes;
constexpr uint64_t kPlentifulMemory = uint64_t{256} << 20;
// The room before each block for the bytes carried into it: a line or so
// (longer ones are copied beside it).
constexpr size_t kCarryRoom = size_t{4} << 10;
// The chunks of a batch: a few for each thread.
constexpr uint64_t kBatchChunkBytes = uint64_t{1} << 18;

// Sizes that a test sets low, to cut records across batches and blocks: the
// blocks (a multiple of kInputBlockBytes) and the most new bytes a batch
// takes; 0 for those above, and for a whole block.
struct BatchSizes {
  size_t block_bytes = 0;
  uint64_t batch_bytes = 0;
};
inline BatchSizes& BatchSizesForTesting() {
  static BatchSizes sizes;
  return sizes;
}

// The blocks of an InputAhead as batches: the bytes carried from the last
// batch, then the next bytes of the block at hand.
class StreamBatches {
 public:
  StreamBatches(InputAhead& ahead, uint64_t most_new) : ahead_(ahead), most_new_(most_new) {}

  // The next batch; `last` when the input ends after it. Throws the errors of
  // InputAhead::Next, the bytes carried kept.
  Span<unsigned char> Next(bool& last) {
    if (!fetched_ || taken_ == block_.bytes.size()) {
      // The bytes carried outlive their block.
      if (!carried_.empty() && carried_.data() != joined_.data())
        joined_.assign(carried_.begin(), carried_.end());
      carried_ = Span<unsigned char>(joined_.data(), carried_.size());
      fetched_ = true;
      taken_ = 0;
      block_ = InputAhead::Block{};
      block_ = ahead_.Next();
    }
    const unsigned char* const piece = block_.bytes.data() + taken_;
    const uint64_t size = std::min(most_new_, block_.bytes.size() - taken_);
    const bool block_start = taken_ == 0;
    taken_ += size;
    last = block_.last && taken_ == block_.bytes.size();
    if (carried_.empty()) {
      batch_ = Span<unsigned char>(piece, size);
    } else if (carried_.end() == piece) {
      batch_ = Span<unsigned char>(carried_.data(), carried_.size() + size);
    } else if (block_start && carried_.size() <= block_.head) {
      unsigned char* const joined = block_.start - carried_.size();
      std::memcpy(joined, carried_.data(), carried_.size());
      batch_ = Span<unsigned char>(joined, carried_.size() + size);
    } else {
      joined_.resize(carried_.size());
      joined_.insert(joined_.end(), piece, piece + size);
      batch_ = Span<unsigned char>(joined_.data(), joined_.size());
    }
    return batch_;
  }

  // The bytes of the last batch from `cut` on begin the next one.
  void Carry(uint64_t cut) {
    if (batch_.data() == joined_.data() && cut > 0) {
      joined_.erase(joined_.begin(), joined_.begin() + static_cast<std::ptrdiff_t>(cut));
      carried_ = Span<unsigned char>(joined_.data(), joined_.size());
      return;
    }
    carried_ = Span<unsigned char>(batch_.data() + cut, batch_.size() - cut);
  }

  Span<unsigned char> carried() const { return carried_; }

 private:
  InputAhead& ahead_;
  const uint64_t most_new_;
  bool fetched_ = false;
  InputAhead::Block block_;
  uint64_t taken_ = 0;  // bytes of block_ in batches
  Span<unsigned char> batch_;
  Span<unsigned char> carried_;
  // Bytes carried that left their block, at its start; or a batch of them
  // and new bytes.
  std::vector<unsigned char> joined_;
};

// The rest of the input in order after a batch without a cut, which the
// syntax's scanner from the last cut (after `done`) reads first.
template <typename Syntax>
void ReadRestInOrder(StreamBatches& batches, const Syntax& syntax, const ChunkCount& done,
                     Span<unsigned char> batch, OrderedSink& sink) {
  auto scanner = syntax.ScannerAfter(done);
  for (bool last = false;;) {
    if (!scanner.Feed(batch.begin(), batch.end(), sink)) return;
    if (last) break;
    batches.Carry(batch.size());
    batch = batches.Next(last);
  }
  scanner.Finish(sink);
}

// The records of the rest of `input`, which is not mapped, in batches parsed
// in chunks of chunk_bytes (0: kBatchChunkBytes) on every thread.
template <typename Syntax>
void ReadInBatches(GraphInput& input, const Syntax& syntax, uint64_t chunk_bytes,
                   const RecordRule& rule, PairBuffer& pairs, ProgressReporter& progress,
                   RecordTally& tally, OrderedSink& sink) {
  const BatchSizes& testing = BatchSizesForTesting();
  const size_t block_bytes = testing.block_bytes != 0              ? testing.block_bytes
                             : MemoryForPeak() >= kPlentifulMemory ? kStreamBatchBytes
                                                                   : kTightBatchBytes;
  InputAhead ahead(input, block_bytes, kCarryRoom);
  const uint64_t most_new = testing.batch_bytes != 0 ? testing.batch_bytes : block_bytes;
  StreamBatches batches(ahead, most_new);
  if (chunk_bytes == 0) chunk_bytes = kBatchChunkBytes;
  ChunkCount done;  // what the input holds before the batch
  for (;;) {
    bool last = false;
    Span<unsigned char> batch;
    try {
      batch = batches.Next(last);
    } catch (...) {
      const Span<unsigned char> rest = batches.carried();
      auto scanner = syntax.ScannerAfter(done);
      if (!scanner.Feed(rest.begin(), rest.end(), sink)) return;
      throw;
    }
    const uint64_t cut = last ? batch.size() : syntax.BatchCut(batch.data(), batch.size());
    if (cut == 0 && !last) {
      if (batch.size() < 2 * most_new) {
        batches.Carry(0);
        continue;
      }
      ReadRestInOrder(batches, syntax, done, batch, sink);
      return;
    }
    const std::vector<uint64_t> bounds =
        syntax.Split(batch.data(), cut, chunk_bytes, [](uint64_t, uint64_t) {});
    const std::vector<ChunkCount> counts = CountChunks(syntax, batch, bounds, [](uint64_t) {});
    FirstError error;
    const WindowsEnd end = ParseWindows(syntax, batch, bounds, counts, done, !last, rule, pairs,
                                        progress, tally, error, [](uint64_t) {});
    if (end.failed) error.Rethrow();
    if (end.ended || last) return;
    for (const ChunkCount& count : counts) done += count;
    batches.Carry(cut);
  }
}
