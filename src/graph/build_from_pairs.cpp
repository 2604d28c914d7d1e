#include "graph/build_from_pairs.h"

#include <omp.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "graph/heap_offsets.h"
#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "graph/radix_sort.h"
#include "io/progress.h"
#include "util/default_init_allocator.h"
#include "util/exclusive_scan.h"
#include "util/grains.h"
#include "util/huge_pages.h"
#include "util/parallel.h"
#include "util/phase.h"
#include "util/release_pages.h"

namespace {

// An entry (s, t) of the lists is kept in the bucket of the high bits of s,
// as one 32-bit key: the low bits of s above t. Sorting the keys of a bucket
// sorts its entries by source, then target, and the buckets follow each other
// in source order. The buckets are as few as let a key fit in 32 bits, but
// at least 1024 (one per node in graphs of fewer), so that all threads find work.
class EntryKeys {
 public:
  explicit EntryKeys(uint64_t nodes) {
    while ((uint64_t{1} << id_bits_) < nodes) ++id_bits_;
    const int id_bits = static_cast<int>(id_bits_);
    const int bucket_bits = std::max(2 * id_bits - 32, std::min(id_bits, 10));
    low_bits_ = static_cast<unsigned>(id_bits - bucket_bits);
    buckets_ = nodes == 0 ? 0 : ((nodes - 1) >> low_bits_) + 1;
  }

  uint64_t buckets() const { return buckets_; }
  unsigned key_bits() const { return low_bits_ + id_bits_; }
  uint64_t BucketOf(node_t source) const { return uint64_t{source} >> low_bits_; }
  uint32_t Key(node_t source, node_t target) const {
    const uint64_t low = uint64_t{source} & ((uint64_t{1} << low_bits_) - 1);
    return static_cast<uint32_t>(low << id_bits_ | target);
  }
  node_t Source(uint64_t bucket, uint32_t key) const {
    return static_cast<node_t>(bucket << low_bits_ | uint64_t{key} >> id_bits_);
  }
  node_t Target(uint32_t key) const {
    return static_cast<node_t>(key & ((uint64_t{1} << id_bits_) - 1));
  }

 private:
  unsigned id_bits_ = 0;  // every id is below 2^id_bits_
  unsigned low_bits_ = 0;
  uint64_t buckets_ = 0;
};

// The places of the buckets' keys, one bucket after the other: bucket b's
// are [Begin(b), End(b)). Index is the type of a place: 32-bit while the
// entries fit NarrowEntryLimit(), 64-bit beyond.
template <typename Index>
class Buckets {
 public:
  explicit Buckets(std::vector<Index> starts) : starts_(std::move(starts)) {}
  uint64_t count() const { return starts_.size() - 1; }
  Index Begin(uint64_t bucket) const { return starts_[bucket]; }
  Index End(uint64_t bucket) const { return starts_[bucket + 1]; }
  Index Total() const { return starts_.back(); }

 private:
  std::vector<Index> starts_;
};

// The scatter goes in rounds, each over the next share of the pairs from the
// top, each thread giving back the pages of its part of a round once it has
// placed it: the keys fill as the pairs go, and the two are held together
// only for a round. At most this many rounds, fewer where the cursors of
// every round and thread would take more than one place per node.
constexpr uint64_t kMostScatterRounds = 32;
// The buckets whose next places the layout of the cursors keeps at hand.
constexpr uint64_t kLayoutBlock = 256;

// Writes the key of every entry (each pair's, and with both_ways its
// reverse's) into its bucket in `keys`, consuming the pairs. Each thread
// counts its part of every round, then places them, round after round; inside
// a bucket the keys of a round follow those of the rounds before, thread by
// thread, so that each bucket's keys fill its places from its start. The
// cursors of all rounds and threads take at most one place per node, so with
// the offsets the node arrays stay within what CheckNodeArraysFit allowed.
template <typename Index>
Buckets<Index> ScatterIntoBuckets(PairBuffer& pairs, bool both_ways, const EntryKeys& entry_keys,
                                  uint64_t nodes, uint32_t* keys) {
  const uint64_t buckets = entry_keys.buckets();
  const uint64_t most_threads = std::max<uint64_t>(1, (nodes + 1) / std::max<uint64_t>(1, buckets));
  const unsigned threads = static_cast<unsigned>(
      std::min<uint64_t>(ThreadsFor(pairs.size(), grain::kScatterItems), most_threads));
  const uint64_t n = pairs.size();
  const PairBuffer::Pair* const data = pairs.begin();
  // Captured by value: the stores through the cursors and keys could alias
  // what a reference leads to, which would then be read again at every pair.
  const auto emit = [data, both_ways, entry_keys](uint64_t k, auto&& put) {
    const PairBuffer::Pair pair = data[k];
    put(entry_keys.BucketOf(pair.first), entry_keys.Key(pair.first, pair.second));
    if (both_ways) put(entry_keys.BucketOf(pair.second), entry_keys.Key(pair.second, pair.first));
  };
  // Round r covers pairs [RoundBegin(r + 1), RoundBegin(r)).
  const uint64_t rounds = std::clamp<uint64_t>(
      (nodes + 1) / (uint64_t{threads} * std::max<uint64_t>(1, buckets)), 1, kMostScatterRounds);
  const auto round_begin = [n, rounds](uint64_t r) { return n - n * r / rounds; };
  // cursors[(r * team + t) * buckets + b]: thread t's count of bucket b in
  // round r, then its first place there.
  std::vector<Index> cursors(rounds * threads * buckets);
  std::vector<Index> starts(buckets + 1, 0);
  unsigned team = 1;
#pragma omp parallel num_threads(threads)
  {
    const unsigned t = static_cast<unsigned>(omp_get_thread_num());
#pragma omp single
    team = static_cast<unsigned>(omp_get_num_threads());
    // The part of round r that thread u takes starts at part_begin(r, u).
    const auto part_begin = [&](uint64_t r, unsigned u) {
      const uint64_t begin = round_begin(r + 1);
      return begin + (round_begin(r) - begin) * u / team;
    };
    const auto part = [&](uint64_t r, auto&& visit) {
      const uint64_t first = part_begin(r, t), last = part_begin(r, t + 1);
      for (uint64_t k = first; k < last; ++k) emit(k, visit);
    };
    for (uint64_t r = 0; r < rounds; ++r) {
      Index* const mine = cursors.data() + (r * team + t) * buckets;
      std::fill(mine, mine + buckets, 0);
      part(r, [mine](uint64_t bucket, uint32_t) { ++mine[bucket]; });
    }
    // The counts become places: bucket by bucket, inside a bucket round by
    // round and thread by thread, which is the order of the rows of
    // `cursors`. Each thread lays out its share of the buckets, reading the
    // rows in order a block of buckets at a time: going down the rows bucket
    // by bucket on one thread missed the cache at every count (24 ms of
    // rmat22's 15-thread scatter).
    const uint64_t rows = rounds * team;
    const uint64_t first_bucket = buckets * t / team, last_bucket = buckets * (t + 1) / team;
#pragma omp barrier
    for (uint64_t row = 0; row < rows; ++row) {
      const Index* const counts = cursors.data() + row * buckets;
      for (uint64_t b = first_bucket; b < last_bucket; ++b) starts[b] += counts[b];
    }
#pragma omp barrier
#pragma omp single
    {
      Index place = 0;
      for (uint64_t b = 0; b <= buckets; ++b) place += std::exchange(starts[b], place);
    }
    for (uint64_t block = first_bucket; block < last_bucket; block += kLayoutBlock) {
      const uint64_t block_end = std::min(last_bucket, block + kLayoutBlock);
      Index next[kLayoutBlock];
      std::copy(starts.begin() + block, starts.begin() + block_end, next);
      for (uint64_t row = 0; row < rows; ++row) {
        Index* const counts = cursors.data() + row * buckets;
        for (uint64_t b = block; b < block_end; ++b)
          next[b - block] += std::exchange(counts[b], next[b - block]);
      }
    }
#pragma omp barrier
    for (uint64_t r = 0; r < rounds; ++r) {
      Index* const mine = cursors.data() + (r * team + t) * buckets;
      part(r, [mine, keys](uint64_t bucket, uint32_t key) { keys[mine[bucket]++] = key; });
      pairs.ReleasePages(part_begin(r, t), part_begin(r, t + 1));
    }
  }
  return Buckets<Index>(std::move(starts));
}

// Sorts every bucket's keys, using `lists` (a place per entry) as scratch,
// then writes the bucket's distinct targets, ascending, to the start of its
// places in `lists` and counts each source's distinct entries in
// degrees[source]. Returns each bucket's count of distinct entries.
// Buckets cover disjoint sources, so the threads that sort them share nothing.
template <typename Index>
std::vector<Index> SortBuckets(const Buckets<Index>& buckets, const EntryKeys& entry_keys,
                               uint32_t* keys, node_t* lists, edge_t* degrees) {
  const uint64_t entries = buckets.Total();
  const unsigned threads = ThreadsFor(entries, grain::kScatterItems);
  // A bucket that would hold the others up is sorted by all threads at once,
  // before the rest are shared out.
  const uint64_t large = std::max<uint64_t>(grain::kScatterItems, entries / (4 * threads));
  std::vector<uint64_t> large_buckets;
  std::vector<const uint32_t*> large_sorted;
  for (uint64_t b = 0; b < buckets.count() && threads > 1; ++b) {
    const Index begin = buckets.Begin(b), end = buckets.End(b);
    if (end - begin < large) continue;
    large_buckets.push_back(b);
    large_sorted.push_back(
        RadixSort(keys + begin, lists + begin, end - begin, entry_keys.key_bits()));
  }
  std::vector<Index> distinct(buckets.count(), 0);
  const uint64_t chunk =
      std::max<uint64_t>(1, buckets.count() / (uint64_t{threads} * grain::kChunksPerThread));
#pragma omp parallel for num_threads(threads) schedule(dynamic, chunk)
  for (uint64_t b = 0; b < buckets.count(); ++b) {
    const Index begin = buckets.Begin(b), end = buckets.End(b);
    if (begin == end) continue;
    const auto found = std::lower_bound(large_buckets.begin(), large_buckets.end(), b);
    const uint32_t* const sorted =
        found != large_buckets.end() && *found == b
            ? large_sorted[found - large_buckets.begin()]
            : RadixSort(keys + begin, lists + begin, end - begin, entry_keys.key_bits());
    // `sorted` may be these very places of `lists`: a key is read before its
    // place or any after it is written, and the key before it is kept aside.
    node_t* written = lists + begin;
    uint32_t previous = ~sorted[0];
    for (Index k = 0; k < end - begin; ++k) {
      const uint32_t key = sorted[k];
      if (key == previous) continue;  // a repeated entry
      previous = key;
      ++degrees[entry_keys.Source(b, key)];
      *written++ = entry_keys.Target(key);
    }
    distinct[b] = static_cast<Index>(written - (lists + begin));
  }
  return distinct;
}

// Moves each bucket's distinct targets from its places in `lists` to the
// lists' final places in `targets`, bucket after bucket.
template <typename Index>
void GatherBuckets(const Buckets<Index>& buckets, const std::vector<Index>& distinct,
                   const node_t* lists, node_t* targets) {
  std::vector<Index> starts = distinct;
  const uint64_t entries = ExclusiveScan(starts.data(), starts.size());
  const unsigned threads = ThreadsFor(entries, grain::kScatterItems);
  const uint64_t chunk =
      std::max<uint64_t>(1, buckets.count() / (uint64_t{threads} * grain::kChunksPerThread));
#pragma omp parallel for num_threads(threads) schedule(dynamic, chunk)
  for (uint64_t b = 0; b < buckets.count(); ++b)
    if (distinct[b] != 0)
      std::memcpy(targets + starts[b], lists + buckets.Begin(b), distinct[b] * sizeof(node_t));
}

constexpr const char* kBuilding = "building the adjacency lists";

// What BuildDistinctLists holds at its peak, counted at the arrays' sizes:
// the offsets and the bucket cursors (those of one thread, the fewest)
// throughout, beside the pairs and the keys while scattering, the keys, the
// sort's scratch and each bucket's count of distinct entries while sorting,
// and the scratch, the counts, their running sums and the `targets` entries
// of the lists while gathering. Beyond NarrowEntryLimit() entries the places
// are 64-bit, and the 64-bit offsets are made beside the lengths.
uint64_t PeakBytes(uint64_t nodes, uint64_t buckets, uint64_t pairs, uint64_t entries,
                   uint64_t targets) {
  const uint64_t place = entries > NarrowEntryLimit() ? sizeof(uint64_t) : sizeof(edge_t);
  const uint64_t wide_offsets = place == sizeof(edge_t) ? 0 : (nodes + 1) * sizeof(uint64_t);
  const uint64_t throughout = (nodes + 1) * sizeof(edge_t) + wide_offsets + buckets * place;
  const uint64_t scatter = pairs * sizeof(PairBuffer::Pair) + entries * sizeof(uint32_t);
  const uint64_t sort = entries * (sizeof(uint32_t) + sizeof(node_t)) + buckets * place;
  const uint64_t gather = entries * sizeof(node_t) + 2 * buckets * place + targets * sizeof(node_t);
  return throughout + std::max({scatter, sort, gather});
}

// The sort and gather of BuildDistinctLists, whose places into the entries'
// arrays are of type Index; the distinct entries' count of each source in
// `lengths`.
template <typename Index>
void SortAndGather(PairBuffer& pairs, bool both_ways, uint64_t nodes, uint64_t entries,
                   InMemoryGraph& graph) {
  const EntryKeys entry_keys(nodes);
  // The lists' length is known once the repeats are dropped; until then they count none.
  CheckPeakFits(kBuilding, nodes, PeakBytes(nodes, entry_keys.buckets(), pairs.size(), entries, 0));
  // Small pages: a round fills only the start of each bucket's places.
  std::vector<uint32_t, DefaultInitAllocator<uint32_t>> keys(entries);
  const Buckets<Index> buckets =
      ScatterIntoBuckets<Index>(pairs, both_ways, entry_keys, nodes, keys.data());
  pairs.clear();
  // Made once the pairs are gone, so that they are not held beside them.
  std::vector<edge_t>& lengths = graph.offsets_;
  lengths.assign(nodes + 1, 0);

  HugePageArray<node_t> lists(entries);
  const std::vector<Index> distinct =
      SortBuckets(buckets, entry_keys, keys.data(), lists.data(), lengths.data());
  // Their small pages are given back by all threads before free() unmaps them.
  ReleasePagesInParallel(keys.data(), keys.size() * sizeof(uint32_t));
  decltype(keys)().swap(keys);
  const uint64_t kept = OffsetsFromLengths(graph.offsets_, graph.wide_offsets_);
  CheckPeakFits(kBuilding, nodes, PeakBytes(nodes, buckets.count(), 0, entries, kept));
  auto& targets = graph.targets_;
  targets.clear();
  targets.shrink_to_fit();
  targets.reserve(kept);
  // Advised before the gather first touches the pages; resize() leaves them untouched.
  AdviseHugePages(targets.data(), kept * sizeof(node_t));
  targets.resize(kept);
  GatherBuckets(buckets, distinct, lists.data(), targets.data());
}

}  // namespace

// The lists come from a radix sort of the entries by (source, target) instead
// of a counting sort into one bucket per node, which thrashes the cache once
// the nodes outgrow it: first a scatter into buckets of sources, each entry
// packed into a 32-bit key, then 11-bit digit passes inside each bucket, whose
// distinct entries are then gathered into the lists. Four bytes an entry
// besides the pairs, as with a counting sort; with both_ways a pair's reverse
// gets its key in the scatter and never needs a pair of its own. At most two
// arrays of a place per entry are held at once: the keys and the sort's
// scratch, then the scratch and the lists.
void BuildDistinctLists(PairBuffer& pairs, bool both_ways, uint64_t nodes, InMemoryGraph& graph) {
  const ScopedPhase phase("cleaning adjacency lists");
  // Repeats are dropped first where they would take the places past 32 bits.
  if ((both_ways ? 2 * pairs.size() : pairs.size()) > kMaxEntries) pairs.Compact();
  // The pair list's capacity past its pairs would be held, uncounted, beside the keys.
  pairs.shrink_to_fit();
  const uint64_t entries = both_ways ? 2 * pairs.size() : pairs.size();
  CheckNodeArraysFit(nodes, 2 * sizeof(edge_t));
  if (entries > NarrowEntryLimit())
    SortAndGather<uint64_t>(pairs, both_ways, nodes, entries, graph);
  else
    SortAndGather<edge_t>(pairs, both_ways, nodes, entries, graph);
  graph.symmetric_ = both_ways;
}

bool ListsFitInMemory(uint64_t pairs, bool both_ways, uint64_t nodes) {
  const uint64_t entries = both_ways ? 2 * pairs : pairs;
  const uint64_t memory = MemoryForPeak();
  return nodes <= memory / (2 * sizeof(edge_t)) &&
         PeakBytes(nodes, EntryKeys(nodes).buckets(), pairs, entries, 0) <= memory;
}

void ReportConstruction(uint64_t entries, uint64_t nodes) {
  ProgressReporter("Computing maximum node").advance(entries);
  ProgressReporter("Copying edges").advance(entries);
  ProgressReporter("Computing degrees").advance(nodes);
}

std::unique_ptr<InMemoryGraph> BuildGraphFromPairs(PairBuffer& pairs, bool both_ways,
                                                   uint64_t max_id,
                                                   const std::string& cleaning_name) {
  CheckNodeId(max_id);
  return BuildGraphOfNodes(pairs, both_ways, max_id + 1, cleaning_name);
}

std::unique_ptr<InMemoryGraph> BuildGraphOfNodes(PairBuffer& pairs, bool both_ways, uint64_t nodes,
                                                 const std::string& cleaning_name) {
  auto graph = std::make_unique<InMemoryGraph>();
  {
    ProgressReporter cleaning(cleaning_name);
    BuildDistinctLists(pairs, both_ways, nodes, *graph);
    // The two steps the phase has always counted: sorted, repeats dropped.
    cleaning.tick();
    cleaning.tick();
  }
  ReportConstruction(graph->targets_.size(), nodes);
  return graph;
}
