#pragma once
// The parallel path of the reading engine: a mapped input on every thread.
// The bytes are split into chunks (pages released behind the split); every
// chunk is counted, and prefix sums give each chunk its place in the input
// and its slots in the pair list. Then windows of chunks, each filling the
// room of the pair list (made for kWindowRecords slots at least): the chunks of a
// window are parsed in parallel into their own slots, their pages released,
// their pairs closed up in chunk order, with the progress of the chunks in
// input order and the first error in input order. Between windows the pair
// list may compact its repeats before it grows, so that a flood of repeats
// does not cost a slot a record.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graph/pair_buffer.h"
#include "io/input.h"
#include "io/progress.h"
#include "records/chunk_progress.h"
#include "records/record_sink.h"
#include "records/syntax.h"
#include "util/first_error.h"

// The records of one parallel window, unless the pair list holds more already.
constexpr uint64_t kWindowRecords = PairBuffer::kCompactFrom;

// The bounds of the syntax's chunks of about chunk_bytes. Finding them touches
// the pages at every bound; where the system maps a file in large folios that
// maps a folio each, most of the file, so each stretch is released as soon as
// the search has passed it.
// With `parallel`, the split for chunks parsed in parallel (SplitForParallel).
template <typename Syntax>
std::vector<uint64_t> SplitReleasing(const GraphInput& input, const Syntax& syntax,
                                     Span<unsigned char> bytes, uint64_t chunk_bytes,
                                     bool parallel) {
  const auto passed = [&](uint64_t begin, uint64_t end) {
    input.ReleasePages(Piece(bytes, begin, end));
  };
  if (parallel) return SplitForParallel(syntax, bytes.data(), bytes.size(), chunk_bytes, passed);
  return syntax.Split(bytes.data(), bytes.size(), chunk_bytes, passed);
}

// Releases the pages of each chunk of a mapped input as it ends, with those
// that a large folio across its bounds mapped again in the neighbours that
// have ended (EndedChunks): a thread that faults in a folio maps all of it,
// and a stale piece left mapped until a later step would stay in the peak.
class ReleaseBehind {
 public:
  ReleaseBehind(const GraphInput& input, Span<unsigned char> bytes,
                const std::vector<uint64_t>& bounds)
      : input_(input), bytes_(bytes), ended_(bounds, kLargestFolioBytes) {}

  void End(uint64_t chunk) {
    const auto [begin, end] = ended_.End(chunk);
    input_.ReleasePages(Piece(bytes_, begin, end));
  }

 private:
  static constexpr uint64_t kLargestFolioBytes = uint64_t{2} << 20;

  const GraphInput& input_;
  Span<unsigned char> bytes_;
  EndedChunks ended_;
};

// The counts of every chunk [bounds[c], bounds[c + 1]) of bytes;
// ended(c) is called as each is counted.
template <typename Syntax, typename Ended>
std::vector<ChunkCount> CountChunks(const Syntax& syntax, Span<unsigned char> bytes,
                                    const std::vector<uint64_t>& bounds, Ended&& ended) {
  const uint64_t chunks = bounds.size() - 1;
  std::vector<ChunkCount> counts(chunks);
#pragma omp parallel for schedule(dynamic, 1)
  for (uint64_t c = 0; c < chunks; ++c) {
    counts[c] = syntax.Count(bytes.data(), bounds[c], bounds[c + 1]);
    ended(c);
  }
  return counts;
}

// The pairs of chunks first .. last of a window, chunk c holding its stored
// pairs at the start of its slots [starts[c], starts[c + 1]) from `out` (slot
// starts[first]), closed up from entry `out_index` of the list, whose size
// becomes what they kept; their tallies added to `tally`.
inline void GatherWindow(PairBuffer& pairs, uint64_t out_index, PairBuffer::Pair* out,
                         const std::vector<uint64_t>& starts,
                         const std::vector<ChunkResult>& results, uint64_t first, uint64_t last,
                         RecordTally& tally) {
  std::vector<uint64_t> window_starts, kept;
  for (uint64_t c = first; c <= last + 1; ++c) window_starts.push_back(starts[c] - starts[first]);
  for (uint64_t c = first; c <= last; ++c) {
    kept.push_back(results[c].tally.stored());
    tally.Add(results[c].tally);
  }
  pairs.truncate(out_index + CloseChunkGaps(out, window_starts, kept));
}

// How parallel windows ended: in a chunk where the input ends (a record
// ended it, or the chunk failed: `failed`, its error kept), or not.
struct WindowsEnd {
  bool ended = false;
  bool failed = false;
};

// The records of chunks [bounds[c], bounds[c + 1]) of bytes, counted as
// `counts`, after input that `base` counts, in parallel windows, appended to
// `pairs` and added to `tally`; ended(c) is called as each chunk is parsed.
// With `more`, records may follow the chunks (a batch of a stream), and the
// list grows as it does in order; otherwise within what the chunks hold. The
// first error in input order is kept in `error`.
template <typename Syntax, typename Ended>
WindowsEnd ParseWindows(const Syntax& syntax, Span<unsigned char> bytes,
                        const std::vector<uint64_t>& bounds, const std::vector<ChunkCount>& counts,
                        const ChunkCount& base, bool more, const RecordRule& rule,
                        PairBuffer& pairs, ProgressReporter& progress, RecordTally& tally,
                        FirstError& error, Ended&& ended) {
  const uint64_t chunks = counts.size();
  // before[c]: what the input holds before chunk c; starts[c]: its first slot.
  std::vector<ChunkCount> before(chunks + 1, base);
  for (uint64_t c = 0; c < chunks; ++c) (before[c + 1] = before[c]) += counts[c];
  std::vector<uint64_t> starts(chunks + 1);
  for (uint64_t c = 0; c <= chunks; ++c) starts[c] = syntax.FirstSlot(before[c]);

  std::vector<ChunkResult> results(chunks);
  ChunkProgress chunk_progress(progress, results);
  for (uint64_t a = 0; a < chunks;) {
    // Room for a chunk and for kWindowRecords slots, or all that is left;
    // then the window fills the room.
    const uint64_t rest = starts[chunks] - starts[a];
    const uint64_t wanted = std::max(starts[a + 1] - starts[a], std::min(kWindowRecords, rest));
    if (pairs.capacity() - pairs.size() < wanted)
      pairs.MakeRoomThatFits(wanted, more ? UINT64_MAX : rest, starts[a + 1] - starts[a]);
    const uint64_t room = pairs.capacity() - pairs.size();
    uint64_t b = a + 1;
    while (b < chunks && starts[b + 1] - starts[a] <= room) ++b;
    // Memory may leave less room than the first chunk's slots: the chunk then
    // has the room alone and refuses the pair past it.
    const uint64_t slots = std::min(starts[b] - starts[a], room);
    const uint64_t out_index = pairs.size();
    PairBuffer::Pair* out = pairs.append_uninitialized(slots);
#pragma omp parallel for schedule(dynamic, 1)
    for (uint64_t c = a; c < b; ++c) {
      // Counted in this thread's own variables: results of neighbouring chunks
      // share cache lines.
      ChunkResult result;
      error.Run(c, [&] {
        SlotSink sink(rule, out + (starts[c] - starts[a]), result.tally, pairs,
                      slots - (starts[c] - starts[a]));
        result.ends_input = !syntax.ParseChunk(bytes, bounds[c], bounds[c + 1], before[c], sink);
        result.failed = false;
      });
      if (result.failed) result.ends_input = true;
      results[c] = result;
      chunk_progress.Done(c);
      ended(c);
    }
    uint64_t last = a;
    while (last + 1 < b && !results[last].ends_input) ++last;
    GatherWindow(pairs, out_index, out, starts, results, a, last, tally);
    if (results[last].ends_input) return WindowsEnd{true, results[last].failed};
    a = b;
  }
  return WindowsEnd{};
}

// The records of the mapped `bytes` through `syntax`, in parallel windows of
// chunks of about chunk_bytes, appended to `pairs` and added to `tally`.
template <typename Syntax>
void ReadMappedWindows(const GraphInput& input, const Syntax& syntax, Span<unsigned char> bytes,
                       uint64_t chunk_bytes, const RecordRule& rule, PairBuffer& pairs,
                       ProgressReporter& progress, RecordTally& tally) {
  const std::vector<uint64_t> bounds = SplitReleasing(input, syntax, bytes, chunk_bytes, true);
  ReleaseBehind counted(input, bytes, bounds);
  const std::vector<ChunkCount> counts =
      CountChunks(syntax, bytes, bounds, [&](uint64_t c) { counted.End(c); });
  CountsDone(syntax);
  ReleaseBehind parsed(input, bytes, bounds);
  FirstError error;
  const WindowsEnd end =
      ParseWindows(syntax, bytes, bounds, counts, ChunkCount{}, false, rule, pairs, progress, tally,
                   error, [&](uint64_t c) { parsed.End(c); });
  ChunksDone(syntax, pairs, tally);
  if (end.failed) error.Rethrow();  // no chunk before it failed
}
