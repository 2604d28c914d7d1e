#include "graph/pair_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "graph/sorted_runs.h"
#include "util/grains.h"
#include "util/memory_available.h"
#include "util/parallel.h"

namespace {

using Pair = PairBuffer::Pair;

uint64_t KeyOf(Pair pair) { return uint64_t{pair.first} << 32 | pair.second; }
bool Less(Pair a, Pair b) { return KeyOf(a) < KeyOf(b); }
bool Same(Pair a, Pair b) { return KeyOf(a) == KeyOf(b); }

constexpr uint64_t kSamplePairs = uint64_t{1} << 16;

// A sorted run of pairs without repeats: [begin, end) of some array.
struct Run {
  uint64_t begin, end;
};

// Merges neighbouring runs of `from` into `to`, each repeat across two runs
// kept once, until one run is left; returns the array that holds it, from
// its start, and the run's length.
std::pair<Pair*, uint64_t> MergeRuns(Pair* from, Pair* to, std::vector<Run> runs) {
  while (runs.size() > 1) {
    const uint64_t merged = (runs.size() + 1) / 2;
    std::vector<Run> next(merged);
#pragma omp parallel for schedule(dynamic, 1) num_threads(static_cast <int>(merged))
    for (uint64_t m = 0; m < merged; ++m) {
      const Run a = runs[2 * m];
      const Run b = 2 * m + 1 < runs.size() ? runs[2 * m + 1] : Run{a.end, a.end};
      // Each merged run starts where its first input run did: it holds no more
      // than the two, which lie from there on.
      Pair* const end = std::set_union(from + a.begin, from + a.end, from + b.begin, from + b.end,
                                       to + a.begin, Less);
      next[m] = Run{a.begin, static_cast<uint64_t>(end - to)};
    }
    runs.swap(next);
    std::swap(from, to);
  }
  return {from, runs.empty() ? 0 : runs[0].end};
}

}  // namespace

uint64_t PairBuffer::PairsThatFit() {
  memory_ = MemoryForGrowth(capacity_ * sizeof(Pair), size_ * sizeof(Pair));
  // A buffer that spills grows to its limit every time: the run keeps a share
  // of the memory for the arrays it makes beside it (the sample of
  // MostlyRepeats, the chunks' counts, the merge's read-ahead, the sort).
  return PairsIn(memory_);
}

void PairBuffer::ReleasePages(uint64_t begin, uint64_t end) const {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(data_ + begin) + page - 1) / page * page;
  const uintptr_t last = reinterpret_cast<uintptr_t>(data_ + end) / page * page;
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void PairBuffer::Refuse(uint64_t pairs) const {
  const uint64_t bytes = pairs > UINT64_MAX / sizeof(Pair) ? UINT64_MAX : pairs * sizeof(Pair);
  throw std::runtime_error(
      OutOfMemoryMessage("holding " + std::to_string(pairs) + " edges", bytes, memory_) + "\n" +
      kMoreMemoryAdvice);
}

void PairBuffer::reserve_stated(uint64_t count) {
  const uint64_t wanted = std::min(count, kCompactFrom);
  if (wanted <= capacity_) return;
  const uint64_t fit = PairsThatFit();
  if (fit > capacity_) Grow(std::min(wanted, fit));
}

bool PairBuffer::MakeRoomWithin(uint64_t count, uint64_t most) {
  if (size_ + count <= capacity_) return true;
  bool compacted = false;
  if (size_ >= kCompactFrom && MostlyRepeats()) {
    Compact();
    compacted = true;
    // Still more than half full: growing now saves compacting again soon.
    if (size_ + count <= capacity_ && size_ <= capacity_ / 2) return true;
  }
  uint64_t fit = PairsThatFit();
  if (size_ + count > fit && runs_ != nullptr) {
    // A run drops the repeats as a compaction would.
    runs_->Add(*this);
    if (count <= capacity_) return true;
    if (count > fit) return false;
    Grow(fit);
    return true;
  }
  if (size_ + count > fit && !compacted) {
    // Repeats do not count against the memory: the lists keep each entry once.
    Compact();
    if (size_ + count <= capacity_) return true;
    fit = PairsThatFit();
  }
  if (size_ + count > fit) return false;
  const uint64_t doubled = capacity_ < 1024 ? 1024 : 2 * capacity_;
  const uint64_t bounded = most >= doubled ? doubled : std::min(doubled, size_ + most);
  Grow(std::min(fit, std::max(size_ + count, bounded)));
  return true;
}

void PairBuffer::MakeRoom(uint64_t count, uint64_t most) {
  if (MakeRoomWithin(count, most)) return;
  if (runs_ == nullptr) Refuse(size_ + count);
  Grow(size_ + count);  // one request past the memory, in an emptied buffer
}

void PairBuffer::MakeRoomThatFits(uint64_t count, uint64_t most, uint64_t least) {
  if (MakeRoomWithin(count, most)) return;
  uint64_t fit = PairsIn(memory_);
  if (runs_ != nullptr) fit = std::max(size_ + least, fit);
  if (fit > capacity_) Grow(fit);
}

// Two sample positions hold the same pair with probability about 1/D - 1/N
// when N pairs hold D distinct ones, each as often; the sample's equal
// position pairs estimate it. D <= N / 3 is 2/N or more. Pairs repeated
// unevenly (a flood of one record) only raise the count.
bool PairBuffer::MostlyRepeats() const {
  constexpr int kSlotBits = 17;
  constexpr uint64_t kSlots = uint64_t{1} << kSlotBits;
  static_assert(kSlots == 2 * kSamplePairs, "twice the slots of the sample");
  // Gathered on every thread: each position is a cache miss in a large list.
  std::vector<uint64_t> sample(kSamplePairs);
#pragma omp parallel for schedule(static)
  for (uint64_t j = 0; j < kSamplePairs; ++j) sample[j] = KeyOf(data_[j * size_ / kSamplePairs]);
  // A hash table of twice their number (open addressing): each key adds the
  // times it was seen before, which sums to the equal position pairs.
  std::vector<uint64_t> keys(kSlots);
  std::vector<uint32_t> seen(kSlots, 0);
  double equal_position_pairs = 0;
  for (const uint64_t key : sample) {
    uint64_t slot = (key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits);
    while (seen[slot] != 0 && keys[slot] != key) slot = (slot + 1) & (kSlots - 1);
    equal_position_pairs += seen[slot];
    keys[slot] = key;
    ++seen[slot];
  }
  const double position_pairs = 0.5 * kSamplePairs * (kSamplePairs - 1);
  return equal_position_pairs / position_pairs >= 2.0 / static_cast<double>(size_);
}

// Each thread sorts a part and drops its repeats (neighbouring ones first,
// which is all a flood of one record needs); the parts then move together
// and are merged, a repeat across parts kept once. The result is the sorted
// set of the pairs whatever the split.
void PairBuffer::Compact() {
  if (size_ == 0) return;
  // The merge of the threads' parts needs a scratch list; without room for
  // one, one thread sorts the whole list in place.
  uint64_t parts = ThreadsFor(size_, grain::kScatterItems);
  if (parts > 1 && (capacity_ + size_) * sizeof(Pair) >
                       MemoryForGrowth(capacity_ * sizeof(Pair), size_ * sizeof(Pair)))
    parts = 1;
  std::vector<Run> runs(parts);
#pragma omp parallel for schedule(static, 1) num_threads(static_cast <int>(parts))
  for (uint64_t p = 0; p < parts; ++p) {
    Pair* const begin = data_ + size_ * p / parts;
    Pair* end = std::unique(begin, data_ + size_ * (p + 1) / parts, Same);
    std::sort(begin, end, Less);
    end = std::unique(begin, end, Same);
    runs[p] = Run{static_cast<uint64_t>(begin - data_), static_cast<uint64_t>(end - data_)};
  }
  uint64_t kept = 0;
  for (Run& run : runs) {
    std::memmove(data_ + kept, data_ + run.begin, (run.end - run.begin) * sizeof(Pair));
    run = Run{kept, kept + run.end - run.begin};
    kept = run.end;
  }
  if (parts > 1) {
    struct Free {
      void operator()(Pair* pairs) const { std::free(pairs); }
    };
    const std::unique_ptr<Pair, Free> scratch(static_cast<Pair*>(std::malloc(kept * sizeof(Pair))));
    if (!scratch) throw std::bad_alloc();
    const auto [merged, merged_size] = MergeRuns(data_, scratch.get(), runs);
    if (merged != data_) std::memcpy(data_, merged, merged_size * sizeof(Pair));
    kept = merged_size;
  }
  size_ = kept;
}
