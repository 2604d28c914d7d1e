#pragma once
// The number stream of el, tsv, oly and nde: records of `width` numbers (2,
// or 3 with a weight that is ignored) by nextInt()'s rule, every byte that is
// not a digit a separator (io/number_chunks.h). A chunk starts at a
// separator; its numbers place it in the stream, and the records whose first
// number lies in it are its own.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "io/number_chunks.h"
#include "records/syntax.h"
#include "util/span.h"

class NumberSyntax {
 public:
  using Scanner = StreamRecordScanner;

  // The records of a mapped input fed in pieces cut at separators: a record
  // reads on past a piece's end as far as it needs, and the next piece starts
  // after it.
  class MappedScanner {
   public:
    MappedScanner(Span<unsigned char> bytes, int width)
        : pos_(bytes.data()), bytes_(bytes), width_(width) {}

    template <typename Sink>
    bool Feed(const unsigned char* begin, const unsigned char* end, Sink& sink) {
      pos_ = std::max(pos_, begin);
      return ScanRecordsFrom(pos_, end, bytes_.end(), width_, sink);
    }
    // The last record read on to the end of the input.
    template <typename Sink>
    void Finish(Sink&) {}

   private:
    const unsigned char* pos_;
    Span<unsigned char> bytes_;
    int width_;
  };

  explicit NumberSyntax(int width) : width_(width) {}

  Scanner StartScanner() const { return Scanner(width_); }
  // In order from a cut after numbers that `before` counts: the numbers that
  // finish the record begun before it are dropped.
  Scanner ScannerAfter(const ChunkCount& before) const {
    return Scanner(width_, static_cast<int>(FirstSlot(before) * width() - before.units));
  }
  MappedScanner StartMappedScanner(Span<unsigned char> bytes) const {
    return MappedScanner(bytes, width_);
  }

  template <typename Passed>
  std::vector<uint64_t> Split(const unsigned char* bytes, uint64_t size, uint64_t chunk_bytes,
                              Passed&& passed) const {
    return SplitAtSeparators(bytes, size, chunk_bytes, passed);
  }
  template <typename Passed>
  std::vector<uint64_t> SplitTapered(const unsigned char* bytes, uint64_t size,
                                     uint64_t chunk_bytes, Passed&& passed) const {
    return SplitAtSeparatorsTapered(bytes, size, chunk_bytes, passed);
  }

  // Before the last width - 1 whole numbers: a record begun before the cut
  // reads on past it to numbers that are whole.
  uint64_t BatchCut(const unsigned char* bytes, uint64_t size) const {
    return CutBeforeNumbers(bytes, size, width_ - 1);
  }

  ChunkCount Count(const unsigned char* bytes, uint64_t begin, uint64_t end) const {
    return ChunkCount{CountNumbers(bytes, begin, end), 0};
  }

  // The first record that starts at or after number `before.units`.
  uint64_t FirstSlot(const ChunkCount& before) const {
    return (before.units + width() - 1) / width();
  }

  // After the numbers at the chunk's start that finish a record of the chunk
  // before; a record reads on past the chunk's end as far as it needs.
  template <typename Sink>
  bool ParseChunk(Span<unsigned char> bytes, uint64_t begin, uint64_t end, const ChunkCount& before,
                  Sink& sink) const {
    const uint64_t skip = FirstSlot(before) * width() - before.units;
    return ScanChunkRecords(bytes.data(), bytes.size(), begin, end, skip, width_, sink);
  }

 private:
  uint64_t width() const { return static_cast<uint64_t>(width_); }

  int width_;
};
