#pragma once
// The block merge: the intersection of two ascending adjacency lists that
// compares four entries of each list at a time, then finishes entry by entry.
// Shared by both triangle counting commands; each passes its own work counter.
#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#include "graph/graph.h"

namespace block_merge_detail {

// Set bits of a 4-bit lane mask.
constexpr uint8_t kLaneCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// The lanes of a[0..3] equal to some entry of b[0..3], one bit each: all
// sixteen pairs at once, b compared as loaded and rotated by one, two and three
// lanes.
inline int MatchedLanes(const node_t* a, const node_t* b) {
  const __m128i block_a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i block_b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i rotated_1 = _mm_shuffle_epi32(block_b, _MM_SHUFFLE(0, 3, 2, 1));
  const __m128i rotated_2 = _mm_shuffle_epi32(block_b, _MM_SHUFFLE(1, 0, 3, 2));
  const __m128i rotated_3 = _mm_shuffle_epi32(block_b, _MM_SHUFFLE(2, 1, 0, 3));
  const __m128i equal = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi32(block_a, block_b), _mm_cmpeq_epi32(block_a, rotated_1)),
      _mm_or_si128(_mm_cmpeq_epi32(block_a, rotated_2), _mm_cmpeq_epi32(block_a, rotated_3)));
  return _mm_movemask_ps(_mm_castsi128_ps(equal));
}

}  // namespace block_merge_detail

// One block merge of a and b: common entries (for strictly ascending lists,
// the size of their intersection) and its work, 4 per block step and 1 per
// entry step. A block is left behind only when its last entry is at most the
// other block's last, so every partner of its entries has been compared
// already. Positions only move forward and stay within the lists whatever
// they hold.
struct BlockMerge {
  BlockMerge() = default;
  BlockMerge(Span<node_t> first, Span<node_t> second)
      : a(first.data()), b(second.data()), p(first.size()), q(second.size()) {}

  bool InBlocks() const { return i + 4 <= p && j + 4 <= q; }

  // found(x) for every common entry x of the blocks.
  template <typename Found>
  void BlockStep(Found&& found) {
    const int lanes = block_merge_detail::MatchedLanes(a + i, b + j);
    common += block_merge_detail::kLaneCount[lanes];
    for (int rest = lanes; rest != 0; rest &= rest - 1) found(a[i + __builtin_ctz(rest)]);
    steps += 4;
    // The block whose last entry is not above the other's is done (both on a
    // tie). Without a branch: the difference of two 32-bit entries taken in 64
    // bits has its sign bit set exactly when the first is smaller.
    const uint64_t end_a = a[i + 3];
    const uint64_t end_b = b[j + 3];
    i += 4 - (((end_b - end_a) >> 63) << 2);
    j += 4 - (((end_a - end_b) >> 63) << 2);
  }
  void BlockStep() {
    BlockStep([](node_t) {});
  }

  // The entry-by-entry phase, from where the blocks stopped; found(x) for
  // every common entry x.
  template <typename Found>
  void FinishEntries(Found&& found) {
    while (i < p && j < q) {
      ++steps;
      if (a[i] < b[j]) {
        ++i;
      } else if (a[i] > b[j]) {
        ++j;
      } else {
        found(a[i]);
        ++common;
        ++i;
        ++j;
      }
    }
  }
  void FinishEntries() {
    FinishEntries([](node_t) {});
  }

  const node_t* a = nullptr;
  const node_t* b = nullptr;
  uint64_t p = 0, q = 0;
  uint64_t i = 0, j = 0;
  uint64_t common = 0, steps = 0;
};

inline uint64_t BlockMergeIntersect(Span<node_t> a, Span<node_t> b, uint64_t& computation_size) {
  BlockMerge merge(a, b);
  while (merge.InBlocks()) merge.BlockStep();
  merge.FinishEntries();
  computation_size += merge.steps;
  return merge.common;
}

// What a pool of merges does with the common entries it finds, beyond
// counting them: nothing. A policy that names them (CornerCredit in
// analysis/triangle_count.cpp) has kNamesEntries true, Added(edge) with the
// Edge given to Add before its merge runs (the time to fetch what Retired will
// touch), Found(x) for every common entry x, and Retired(edge, common) once
// that merge is done.
struct CountOnly {
  static constexpr bool kNamesEntries = false;
  struct Edge {};
  void Added(const Edge&) {}
  void Found(node_t) {}
  void Retired(const Edge&, uint64_t) {}
};

namespace block_merge_detail {

// The rounds of block steps that found common entries, kept without a branch:
// every round writes the blocks of the first lists of its four merges and the
// lanes that matched, and the next round's write moves on only when one did.
// A branch on the lanes inside the merges would be mispredicted at random and
// stall all four; the log is read back in a loop of its own.
class FoundLog {
 public:
  static constexpr bool kWrites = true;
  // The steps write through a Writer, which holds the next record in a
  // register: the vector stores may alias any object, the log's own count
  // too, which would otherwise be stored and loaded again at every write.
  class Writer {
   public:
    explicit Writer(FoundLog& log) : log_(log), used_(log.used_) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() { log_.used_ = used_; }

    // The block of merge l's first list in this round, and its lanes that
    // matched (all bits set).
    void Write(int l, __m128i block, __m128i equal) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(log_.entries_[used_] + 4 * l), block);
      equal_[l] = equal;
    }
    // The lanes of the round's four blocks that matched, one bit each in the
    // order of the entries, packed from the four comparisons at once; the
    // record is kept when one did.
    void EndRound() {
      const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(equal_[0], equal_[1]),
                                            _mm_packs_epi32(equal_[2], equal_[3]));
      const int lanes = _mm_movemask_epi8(bytes);
      log_.lanes_[used_] = static_cast<uint16_t>(lanes);
      used_ += lanes != 0;
    }
    // Room for the record of one more round.
    bool HasRoom() const { return used_ < kRecords; }

   private:
    FoundLog& log_;
    uint64_t used_;
    __m128i equal_[4];
  };

  // found(x) for every logged entry, then empty.
  template <typename Found>
  void Drain(Found&& found) {
    for (uint64_t r = 0; r < used_; ++r)
      for (int rest = lanes_[r]; rest != 0; rest &= rest - 1)
        found(entries_[r][__builtin_ctz(rest)]);
    used_ = 0;
  }

 private:
  static constexpr uint64_t kRecords = 256;
  node_t entries_[kRecords][16];
  uint16_t lanes_[kRecords];
  uint64_t used_ = 0;
};

// The pool of a policy that only counts keeps no log.
struct NoLog {
  static constexpr bool kWrites = false;
  struct Writer {
    explicit Writer(NoLog&) {}
    void Write(int, __m128i, __m128i) {}
    void EndRound() {}
    bool HasRoom() const { return true; }
  };
  template <typename Found>
  void Drain(Found&&) {}
};

// Block steps of four merges at once, until one of them leaves its block
// phase or the log fills. Each merge's next position waits on the loads and
// comparison of its previous step; four independent merges let the processor
// overlap those waits. The state lives in locals so that it stays in
// registers: positions as pointers, common entries summed in vector lanes, and
// the steps recovered at the end. Without a log they come from the advances and
// the ties (a tie advances both lists); a log's writes need the registers that
// the ties would hold, so there they come from the rounds, as every merge takes
// one step a round.
template <typename Log>
inline void StepFourMerges(BlockMerge* merges, Log& log) {
  const node_t* pa[4];
  const node_t* pb[4];
  const node_t* last_a[4];
  const node_t* last_b[4];
  __m128i common[4], ties[4];
  for (int l = 0; l < 4; ++l) {
    pa[l] = merges[l].a + merges[l].i;
    pb[l] = merges[l].b + merges[l].j;
    last_a[l] = merges[l].a + merges[l].p - 4;
    last_b[l] = merges[l].b + merges[l].q - 4;
    common[l] = ties[l] = _mm_setzero_si128();
  }
  const __m128i last_lane = _mm_set_epi32(-1, 0, 0, 0);
  typename Log::Writer writer(log);
  uint64_t rounds = 0;
  bool all_in_blocks;
  do {
    all_in_blocks = true;
    for (int l = 0; l < 4; ++l) {
      const __m128i block_a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa[l]));
      const __m128i block_b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb[l]));
      const __m128i direct = _mm_cmpeq_epi32(block_a, block_b);
      const __m128i equal = _mm_or_si128(
          _mm_or_si128(direct, _mm_cmpeq_epi32(
                                   block_a, _mm_shuffle_epi32(block_b, _MM_SHUFFLE(0, 3, 2, 1)))),
          _mm_or_si128(
              _mm_cmpeq_epi32(block_a, _mm_shuffle_epi32(block_b, _MM_SHUFFLE(1, 0, 3, 2))),
              _mm_cmpeq_epi32(block_a, _mm_shuffle_epi32(block_b, _MM_SHUFFLE(2, 1, 0, 3)))));
      common[l] = _mm_sub_epi32(common[l], equal);
      writer.Write(l, block_a, equal);
      if (!Log::kWrites) ties[l] = _mm_sub_epi32(ties[l], _mm_and_si128(direct, last_lane));
      const uint64_t end_a = pa[l][3];
      const uint64_t end_b = pb[l][3];
      pa[l] += 4 - (((end_b - end_a) >> 63) << 2);
      pb[l] += 4 - (((end_a - end_b) >> 63) << 2);
      all_in_blocks &= (pa[l] <= last_a[l]) & (pb[l] <= last_b[l]);
    }
    writer.EndRound();
    all_in_blocks &= writer.HasRoom();
    ++rounds;
  } while (all_in_blocks);
  for (int l = 0; l < 4; ++l) {
    BlockMerge& merge = merges[l];
    uint32_t sums[4], tie_sums[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), common[l]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tie_sums), ties[l]);
    const uint64_t i = static_cast<uint64_t>(pa[l] - merge.a);
    const uint64_t j = static_cast<uint64_t>(pb[l] - merge.b);
    merge.common += uint64_t{sums[0]} + sums[1] + sums[2] + sums[3];
    merge.steps +=
        4 * (Log::kWrites ? rounds : (i - merge.i) / 4 + (j - merge.j) / 4 - tie_sums[3]);
    merge.i = i;
    merge.j = j;
  }
}

}  // namespace block_merge_detail

// Block merges run four at a time (see StepFourMerges); every merge takes
// exactly the steps it takes alone, and the policy hears of every common
// entry and every merge done.
template <typename Credit = CountOnly>
class MergePool {
 public:
  using Edge = typename Credit::Edge;

  explicit MergePool(uint64_t& computation_size, Credit credit = {})
      : computation_size_(computation_size), credit_(credit) {}
  MergePool(const MergePool&) = delete;
  MergePool& operator=(const MergePool&) = delete;

  void Add(Span<node_t> a, Span<node_t> b, Edge edge = {}) {
    lanes_[used_] = BlockMerge(a, b);
    edges_[used_] = edge;
    credit_.Added(edge);
    if (!lanes_[used_].InBlocks()) {
      Retire(used_);
      return;
    }
    if (++used_ < kLanes) return;
    // Until a lane is free: a full log stops the steps with all four in blocks.
    do {
      block_merge_detail::StepFourMerges(lanes_, log_);
      log_.Drain([this](node_t x) { credit_.Found(x); });
      for (uint64_t l = 0; l < used_;) {
        if (lanes_[l].InBlocks()) {
          ++l;
        } else {
          Retire(l);
          --used_;
          lanes_[l] = lanes_[used_];
          edges_[l] = edges_[used_];
        }
      }
    } while (used_ == kLanes);
  }

  // Completes the merges still running; the common entries of all merges.
  uint64_t Finish() {
    for (uint64_t l = 0; l < used_; ++l) {
      while (lanes_[l].InBlocks()) lanes_[l].BlockStep([this](node_t x) { credit_.Found(x); });
      Retire(l);
    }
    used_ = 0;
    return common_;
  }

 private:
  static constexpr uint64_t kLanes = 4;
  using Log = std::conditional_t<Credit::kNamesEntries, block_merge_detail::FoundLog,
                                 block_merge_detail::NoLog>;

  void Retire(uint64_t l) {
    BlockMerge& merge = lanes_[l];
    merge.FinishEntries([this](node_t x) { credit_.Found(x); });
    common_ += merge.common;
    computation_size_ += merge.steps;
    credit_.Retired(edges_[l], merge.common);
  }

  uint64_t& computation_size_;
  Credit credit_;
  Log log_;
  BlockMerge lanes_[kLanes];
  Edge edges_[kLanes];
  uint64_t used_ = 0;
  uint64_t common_ = 0;
};
