#pragma once
// A growable array of (node_t, node_t) pairs that grows with realloc: large
// blocks are remapped by the system instead of copied, so growing a list of
// hundreds of millions of pairs costs neither a copy nor a second list.
//
// Repeated records cost memory only while they are few: when a buffer of
// kCompactFrom pairs or more is full and a sample of it is mostly repeats, it
// is compacted in place (sorted, repeats dropped, which the graph building
// does at the end anyway) and grows only if that leaves too little room.
// Growth stays within the memory left (util/memory_available.h); a list
// that cannot hold its next pair even once compacted is refused with a
// message instead of an allocation failing or the system killing the run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "graph/graph.h"

class SortedRuns;

class PairBuffer {
 public:
  struct Pair {
    node_t first;
    node_t second;
  };
  // Buffers below this many pairs (32 MiB) grow without looking for repeats.
  static constexpr uint64_t kCompactFrom = uint64_t{1} << 22;
  // A buffer that spills leaves this share of the memory (one part in it) to
  // the rest of the run, and of what is left half to the scratch of the
  // radix sort of a run (graph/sorted_runs.h).
  static constexpr uint64_t kSpillReserveShare = 8;

  PairBuffer() = default;
  ~PairBuffer() { std::free(data_); }
  PairBuffer(const PairBuffer&) = delete;
  PairBuffer& operator=(const PairBuffer&) = delete;

  void push_back(node_t first, node_t second) {
    if (size_ == capacity_) MakeRoom(1);
    data_[size_++] = Pair{first, second};
  }
  // Room for `capacity` pairs in all; refused as MakeRoom refuses.
  void reserve(uint64_t capacity) {
    if (capacity > capacity_) MakeRoom(capacity - size_, capacity - size_);
  }
  // A reservation for a count that the input states, as far as memory allows:
  // past kCompactFrom the buffer grows as it fills, so that repeats can be
  // compacted first.
  void reserve_stated(uint64_t count);
  // Room for `count` more pairs, compacting a full buffer of mostly repeats
  // first; growth doubles the capacity, but stays within `most` more pairs
  // (at least `count`) when the caller knows that no more will come, and
  // within the memory (MemoryForGrowth). When fewer than `count` more pairs
  // fit, even once compacted, refused with "Out of memory: holding <pairs>
  // edges needs <bytes> bytes, more than the <memory> bytes available" and a
  // second line saying what to do.
  void MakeRoom(uint64_t count, uint64_t most = UINT64_MAX);
  // MakeRoom for a caller that fills the room in input order: where fewer
  // than `count` more pairs fit, the room is what fits, and the caller calls
  // RefuseMore() at the first pair past it, so that the refusal comes at the
  // pair where MakeRoom(1) would refuse it, after every error of the input
  // before that pair. A buffer that spills has room for `least` pairs at
  // least (the next chunk), past the memory if need be.
  void MakeRoomThatFits(uint64_t count, uint64_t most, uint64_t least = 0);
  // The refusal of one pair more than the capacity, against the memory
  // measured when the buffer last looked for room.
  [[noreturn]] void RefuseMore() const { Refuse(capacity_ + 1); }
  // Sorts the pairs (by first, then second) and drops repeats.
  void Compact();
  // From now on a full buffer that cannot grow is written to `runs` as sorted
  // runs and emptied (a buffer of mostly repeats is still compacted first),
  // instead of refused; it grows past the memory only as far as one request
  // needs.
  void SpillInto(SortedRuns* runs) { runs_ = runs; }
  // Room for `count` more pairs at the end, which the caller fills in place
  // (parallel readers, each in its own range), then trims with truncate().
  Pair* append_uninitialized(uint64_t count) {
    reserve(size_ + count);
    Pair* appended = data_ + size_;
    size_ += count;
    return appended;
  }
  // Gives back the capacity past the pairs held.
  void shrink_to_fit() {
    if (size_ < capacity_ && size_ > 0) Grow(size_);
  }
  // Gives back the pages that lie wholly inside pairs [begin, end), whose
  // values are then lost: for a caller that has consumed them, on any thread.
  void ReleasePages(uint64_t begin, uint64_t end) const;
  void truncate(uint64_t size) {
    if (size < size_) size_ = size;
  }
  // Gives the memory back at once.
  void clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

  Pair* data() { return data_; }
  const Pair* begin() const { return data_; }
  const Pair* end() const { return data_ + size_; }
  uint64_t size() const { return size_; }
  uint64_t capacity() const { return capacity_; }

 private:
  void Grow(uint64_t capacity) {
    if (capacity > SIZE_MAX / sizeof(Pair)) throw std::bad_alloc();
    void* grown = std::realloc(data_, capacity * sizeof(Pair));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<Pair*>(grown);
    capacity_ = capacity;
  }
  // The most pairs the buffer may hold in the memory left now.
  uint64_t PairsThatFit();
  // The most pairs the buffer may hold in `memory` bytes.
  uint64_t PairsIn(uint64_t memory) const {
    if (runs_ == nullptr) return memory / sizeof(Pair);
    return (memory - memory / kSpillReserveShare) / 2 / sizeof(Pair);
  }
  // Makes room as MakeRoom does; false, the room unchanged, when fewer than
  // `count` more pairs fit.
  bool MakeRoomWithin(uint64_t count, uint64_t most);
  [[noreturn]] void Refuse(uint64_t pairs) const;
  // Whether an evenly spread sample suggests that at most a third of the
  // pairs are distinct.
  bool MostlyRepeats() const;

  Pair* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t capacity_ = 0;
  uint64_t memory_ = 0;  // the bytes PairsThatFit last found
  SortedRuns* runs_ = nullptr;
};

// Chunk c of a parallel reader holds kept[c] pairs at the start of its range
// [starts[c], starts[c + 1]) of `pairs`. Moves pairs from the top into the
// gaps so that the pairs of the chunks 0 .. kept.size() - 1 fill [0, their
// total), which it returns; the order of the pairs does not matter to the
// lists built from them.
inline uint64_t CloseChunkGaps(PairBuffer::Pair* pairs, const std::vector<uint64_t>& starts,
                               const std::vector<uint64_t>& kept) {
  const uint64_t last = kept.size() - 1;
  uint64_t total = 0;
  for (const uint64_t count : kept) total += count;
  uint64_t source_chunk = last;
  uint64_t source_end = starts[last] + kept[last];
  for (uint64_t c = 0; c <= last; ++c) {
    const uint64_t gap_end = std::min(starts[c + 1], total);
    for (uint64_t hole = starts[c] + kept[c]; hole < gap_end; ++hole) {
      // The next kept pair at or above total, from the top down.
      while (source_end <= std::max(starts[source_chunk], total)) {
        --source_chunk;
        source_end = starts[source_chunk] + kept[source_chunk];
      }
      pairs[hole] = pairs[--source_end];
    }
  }
  return total;
}
