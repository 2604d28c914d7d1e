#include "graph/compact_ids.h"

#include <algorithm>

#include "graph/memory_limit.h"
#include "util/default_init_allocator.h"
#include "util/exclusive_scan.h"
#include "util/first_index_where.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/radix_sort_by_key.h"

namespace {

using Pair = PairBuffer::Pair;
using Ids = std::vector<node_t, DefaultInitAllocator<node_t>>;

// The set bits of a word. The build targets every x86-64, where the builtin
// is a call into the compiler's library; this is a few instructions inline.
inline unsigned BitsSet(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return static_cast<unsigned>((x * 0x0101010101010101ull) >> 56);
}

template <typename Rank>
void Relabel(Pair* pairs, uint64_t m, const Rank& rank) {
#pragma omp parallel for num_threads(ThreadsFor(m, grain::kRelabelEntries))
  for (uint64_t k = 0; k < m; ++k) pairs[k] = Pair{rank(pairs[k].first), rank(pairs[k].second)};
}

// One bit an id up to the largest; ranks[w]: the ids of the words before w.
std::vector<node_t> CompactDense(Pair* pairs, uint64_t m, uint64_t words) {
  std::vector<uint64_t> bits(words, 0);
  uint64_t* const word = bits.data();
  const auto mark = [word](node_t id) {
    uint64_t* const target = word + (id >> 6);
    const uint64_t mask = uint64_t{1} << (id & 63);
    // Most ends repeat an id already marked: a read leaves the line shared.
    if ((__atomic_load_n(target, __ATOMIC_RELAXED) & mask) == 0)
      __atomic_fetch_or(target, mask, __ATOMIC_RELAXED);
  };
#pragma omp parallel for num_threads(ThreadsFor(m, grain::kRelabelEntries))
  for (uint64_t k = 0; k < m; ++k) {
    mark(pairs[k].first);
    mark(pairs[k].second);
  }
  Ids ranks(words);
#pragma omp parallel for num_threads(ThreadsFor(words, grain::kScanItems))
  for (uint64_t w = 0; w < words; ++w) ranks[w] = static_cast<node_t>(BitsSet(word[w]));
  const node_t k = ExclusiveScan(ranks.data(), words);
  Relabel(pairs, m, [&](node_t id) {
    const uint64_t below = word[id >> 6] & ((uint64_t{1} << (id & 63)) - 1);
    return static_cast<node_t>(ranks[id >> 6] + BitsSet(below));
  });
  std::vector<node_t> originals(k);
#pragma omp parallel for num_threads(ThreadsFor(words, grain::kScanItems))
  for (uint64_t w = 0; w < words; ++w) {
    node_t place = ranks[w];
    for (uint64_t rest = word[w]; rest != 0; rest &= rest - 1)
      originals[place++] = static_cast<node_t>(w * 64 + __builtin_ctzll(rest));
  }
  return originals;
}

// The distinct ends sorted; each end found there by binary search.
std::vector<node_t> CompactSparse(Pair* pairs, uint64_t m, uint64_t largest) {
  Ids ends(2 * m), scratch(2 * m);
#pragma omp parallel for num_threads(ThreadsFor(m, grain::kRelabelEntries))
  for (uint64_t k = 0; k < m; ++k) {
    ends[2 * k] = pairs[k].first;
    ends[2 * k + 1] = pairs[k].second;
  }
  unsigned key_bits = 1;
  while (key_bits < 64 && (largest >> key_bits) != 0) ++key_bits;
  const node_t* sorted = RadixSortByKey(ends.data(), scratch.data(), 2 * m, key_bits,
                                        [](node_t id) { return uint64_t{id}; });
  std::vector<node_t> originals;
  for (uint64_t k = 0; k < 2 * m; ++k)
    if (k == 0 || sorted[k] != sorted[k - 1]) originals.push_back(sorted[k]);
  Relabel(pairs, m, [&](node_t id) {
    return static_cast<node_t>(std::lower_bound(originals.begin(), originals.end(), id) -
                               originals.begin());
  });
  return originals;
}

// Swaps the pairs (x, x) out to the end and cuts them off; they are few.
void DropLoops(PairBuffer& pairs) {
  Pair* const p = pairs.data();
  uint64_t size = pairs.size();
  uint64_t k = FirstIndexWhere(size, [&](uint64_t i) { return p[i].first == p[i].second; });
  while (k < size) {
    if (p[k].first == p[k].second)
      p[k] = p[--size];
    else
      ++k;
  }
  pairs.truncate(size);
}

}  // namespace

std::vector<node_t> CompactIds(PairBuffer& pairs, uint64_t largest, bool loops) {
  const uint64_t m = pairs.size();
  if (m == 0) return {};
  const uint64_t words = largest / 64 + 1;
  // The bitmap (12 bytes a word of 64 ids) is faster; it is used while it
  // takes at most three times the sort's 16 bytes a pair.
  const bool dense = words <= 4 * m;
  // Beside the pairs: the bitmap and its ranks, or the ends and the sort's
  // scratch; then the distinct ids, at most two a pair.
  const uint64_t ids = dense ? std::min(64 * words, 2 * m) : 2 * m;
  CheckPeakFits("numbering the ids", largest + 1,
                pairs.capacity() * sizeof(Pair) + (dense ? 12 * words : 16 * m) + 4 * ids);
  std::vector<node_t> originals =
      dense ? CompactDense(pairs.data(), m, words) : CompactSparse(pairs.data(), m, largest);
  if (loops) DropLoops(pairs);
  return originals;
}
