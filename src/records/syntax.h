#pragma once
// What a record syntax tells the reading engine (records/read_records.h). A
// syntax is a small class with these members:
//
//   Scanner StartScanner() const;
//       A scanner of the records from the start of the rest of the input, fed
//       in order: bool Feed(begin, end, sink) takes the next bytes (false when
//       the sink ended the input), void Finish(sink) the end of the input.
//       Pieces may cut records and numbers anywhere.
//   Scanner StartMappedScanner(Span<unsigned char> bytes) const;
//       The same for the mapped `bytes`, fed in the pieces of Split: it may
//       read on past a piece's end (the number stream does), or be Scanner.
//   std::vector<uint64_t> Split(bytes, size, chunk_bytes, passed) const;
//       Chunk bounds of a mapped input, about chunk_bytes apart, where a chunk
//       may start parsing (SplitAtSeparators, SplitAtLineEnds), telling
//       passed(begin, end) of each stretch behind the search.
//   std::vector<uint64_t> SplitTapered(bytes, size, chunk_bytes, passed) const;
//       (optional) The same, the chunks shrinking towards the end, for
//       chunks parsed in parallel (SplitAtSeparatorsTapered).
//   ChunkCount Count(bytes, begin, end) const;
//       What chunk [begin, end) of bytes holds, counted fast.
//   void CountsDone() const;   (optional)
//       Called once every chunk is counted, before any is parsed: for a
//       syntax whose counts gather what parsing needs (the size of the
//       table of names of --names).
//   uint64_t FirstSlot(const ChunkCount& before) const;
//       The slot of the first record of the chunk after chunks that hold
//       `before` in all: slots of the chunks never overlap, and the slots up
//       to a chunk's first hold at least its records.
//   bool ParseChunk(Span<unsigned char> bytes, begin, end, before, sink) const;
//       The records of chunk [begin, end) after chunks that hold `before`;
//       false when the sink ended the input. Errors are thrown; the first in
//       input order is the one reported.
//   uint64_t BatchCut(bytes, size) const;   (optional, with ScannerAfter)
//       Where a batch bytes[0, size) of input that comes in blocks is cut when
//       more bytes follow: a place below size where a chunk may start, such
//       that ParseChunk of the chunks before it, on bytes up to size, needs
//       none of the bytes after size. 0 when there is none. A syntax with it
//       is read in batches on several threads (records/stream_batches.h).
//   Scanner ScannerAfter(const ChunkCount& before) const;
//       A scanner in order from a cut after input that holds `before`.
//   void ChunksDone(PairBuffer& pairs, RecordTally& tally) const;   (optional)
//       Called once the chunks are parsed, up to the one where the input
//       ends or the first that failed, with the pair list that holds their
//       pairs and their tally: for a syntax whose ids are provisional until
//       then (the names of --names, numbered by first appearance), which
//       makes them and the tally's largest ids final, before a failure too.
//
// A sink is called as sink(u, v) for each record with its two ids, in input
// order within a chunk, and returns false when the record ends the input.
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "graph/pair_buffer.h"
#include "records/record_sink.h"

// Counts of one chunk or of chunks in a row: units that place a chunk in the
// input (numbers, lines), and records or a bound on them.
struct ChunkCount {
  uint64_t units = 0;
  uint64_t records = 0;

  ChunkCount& operator+=(const ChunkCount& other) {
    units += other.units;
    records += other.records;
    return *this;
  }
};

// Calls syntax.CountsDone() when the syntax has it.
template <typename Syntax, typename = void>
struct HasCountsDone : std::false_type {};
template <typename Syntax>
struct HasCountsDone<Syntax, std::void_t<decltype(std::declval<const Syntax&>().CountsDone())>>
    : std::true_type {};
template <typename Syntax>
void CountsDone(const Syntax& syntax) {
  if constexpr (HasCountsDone<Syntax>::value) syntax.CountsDone();
}

// The bounds of a split for chunks parsed in parallel: SplitTapered where the
// syntax has it, else Split.
template <typename Syntax, typename = void>
struct HasSplitTapered : std::false_type {};
template <typename Syntax>
struct HasSplitTapered<Syntax, std::void_t<decltype(std::declval<const Syntax&>().SplitTapered(
                                   std::declval<const unsigned char*>(), uint64_t{0}, uint64_t{0},
                                   std::declval<void (*)(uint64_t, uint64_t)>()))>>
    : std::true_type {};
template <typename Syntax, typename Passed>
std::vector<uint64_t> SplitForParallel(const Syntax& syntax, const unsigned char* bytes,
                                       uint64_t size, uint64_t chunk_bytes, Passed&& passed) {
  if constexpr (HasSplitTapered<Syntax>::value)
    return syntax.SplitTapered(bytes, size, chunk_bytes, passed);
  else
    return syntax.Split(bytes, size, chunk_bytes, passed);
}

// Whether the syntax has BatchCut (and ScannerAfter).
template <typename Syntax, typename = void>
struct HasBatchCut : std::false_type {};
template <typename Syntax>
struct HasBatchCut<Syntax, std::void_t<decltype(std::declval<const Syntax&>().BatchCut(
                               std::declval<const unsigned char*>(), uint64_t{0}))>>
    : std::true_type {};

// Calls syntax.ChunksDone(pairs, tally) when the syntax has it.
template <typename Syntax, typename = void>
struct HasChunksDone : std::false_type {};
template <typename Syntax>
struct HasChunksDone<Syntax, std::void_t<decltype(std::declval<const Syntax&>().ChunksDone(
                                 std::declval<PairBuffer&>(), std::declval<RecordTally&>()))>>
    : std::true_type {};
template <typename Syntax>
void ChunksDone(const Syntax& syntax, PairBuffer& pairs, RecordTally& tally) {
  if constexpr (HasChunksDone<Syntax>::value) syntax.ChunksDone(pairs, tally);
}
