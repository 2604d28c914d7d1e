#include "graph/build_from_pairs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "graph/radix_sort.h"
#include "io/progress.h"
#include "util/counting_scatter.h"
#include "util/exclusive_scan.h"
#include "util/grains.h"
#include "util/huge_pages.h"
#include "util/parallel.h"
#include "util/phase.h"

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

// The places of the buckets' keys, one bucket after the other.
using Buckets = ScatterBuckets<edge_t>;

// Writes the key of every entry (each pair's, and with both_ways its
// reverse's) into its bucket in `keys`. The threads' cursors take at most one
// place per node, so with the offsets the node arrays stay within what
// CheckNodeArraysFit allowed.
Buckets ScatterIntoBuckets(const PairBuffer& pairs, bool both_ways, const EntryKeys& entry_keys,
                           uint64_t nodes, uint32_t* keys) {
  const uint64_t buckets = entry_keys.buckets();
  const uint64_t most_threads = std::max<uint64_t>(1, (nodes + 1) / std::max<uint64_t>(1, buckets));
  Buckets scatter(buckets, static_cast<unsigned>(std::min<uint64_t>(
                               ThreadsFor(pairs.size(), grain::kScatterItems), most_threads)));
  const PairBuffer::Pair* const begin = pairs.begin();
  scatter.Scatter(pairs.size(), keys, [&](uint64_t k, const auto& put) {
    const PairBuffer::Pair pair = begin[k];
    put(entry_keys.BucketOf(pair.first), entry_keys.Key(pair.first, pair.second));
    if (both_ways) put(entry_keys.BucketOf(pair.second), entry_keys.Key(pair.second, pair.first));
  });
  return scatter;
}

// Sorts every bucket's keys, using `lists` (a place per entry) as scratch,
// then writes the bucket's distinct targets, ascending, to the start of its
// places in `lists` and counts each source's distinct entries in
// degrees[source]. Returns each bucket's count of distinct entries.
// Buckets cover disjoint sources, so the threads that sort them share nothing.
std::vector<edge_t> SortBuckets(const Buckets& buckets, const EntryKeys& entry_keys, uint32_t* keys,
                                node_t* lists, edge_t* degrees) {
  const uint64_t entries = buckets.Total();
  const unsigned threads = ThreadsFor(entries, grain::kScatterItems);
  // A bucket that would hold the others up is sorted by all threads at once,
  // before the rest are shared out.
  const uint64_t large = std::max<uint64_t>(grain::kScatterItems, entries / (4 * threads));
  std::vector<uint64_t> large_buckets;
  std::vector<const uint32_t*> large_sorted;
  for (uint64_t b = 0; b < buckets.count() && threads > 1; ++b) {
    const edge_t begin = buckets.Begin(b), end = buckets.End(b);
    if (end - begin < large) continue;
    large_buckets.push_back(b);
    large_sorted.push_back(
        RadixSort(keys + begin, lists + begin, end - begin, entry_keys.key_bits()));
  }
  std::vector<edge_t> distinct(buckets.count(), 0);
  const uint64_t chunk =
      std::max<uint64_t>(1, buckets.count() / (uint64_t{threads} * grain::kChunksPerThread));
#pragma omp parallel for num_threads(threads) schedule(dynamic, chunk)
  for (uint64_t b = 0; b < buckets.count(); ++b) {
    const edge_t begin = buckets.Begin(b), end = buckets.End(b);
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
    for (edge_t k = 0; k < end - begin; ++k) {
      const uint32_t key = sorted[k];
      if (key == previous) continue;  // a repeated entry
      previous = key;
      ++degrees[entry_keys.Source(b, key)];
      *written++ = entry_keys.Target(key);
    }
    distinct[b] = static_cast<edge_t>(written - (lists + begin));
  }
  return distinct;
}

// Moves each bucket's distinct targets from its places in `lists` to the
// lists' final places in `targets`, bucket after bucket.
void GatherBuckets(const Buckets& buckets, const std::vector<edge_t>& distinct, const node_t* lists,
                   node_t* targets) {
  std::vector<edge_t> starts = distinct;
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
// of the lists while gathering.
uint64_t PeakBytes(uint64_t nodes, uint64_t buckets, uint64_t pairs, uint64_t entries,
                   uint64_t targets) {
  const uint64_t throughout = (nodes + 1) * sizeof(edge_t) + buckets * sizeof(edge_t);
  const uint64_t scatter = pairs * sizeof(PairBuffer::Pair) + entries * sizeof(uint32_t);
  const uint64_t sort = entries * (sizeof(uint32_t) + sizeof(node_t)) + buckets * sizeof(edge_t);
  const uint64_t gather =
      entries * sizeof(node_t) + 2 * buckets * sizeof(edge_t) + targets * sizeof(node_t);
  return throughout + std::max({scatter, sort, gather});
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
  // Repeats do not count against the limit: the lists keep each entry once.
  if ((both_ways ? 2 * pairs.size() : pairs.size()) > kMaxEntries) pairs.Compact();
  // The pair list's capacity past its pairs would be held, uncounted, beside the keys.
  pairs.shrink_to_fit();
  const uint64_t entries = both_ways ? 2 * pairs.size() : pairs.size();
  CheckEntriesFit(entries);
  CheckNodeArraysFit(nodes, 2 * sizeof(edge_t));
  const EntryKeys entry_keys(nodes);
  // The lists' length is known once the repeats are dropped; until then they count none.
  CheckPeakFits(kBuilding, nodes, PeakBytes(nodes, entry_keys.buckets(), pairs.size(), entries, 0));
  std::vector<edge_t>& offsets = graph.offsets_;
  offsets.assign(nodes + 1, 0);
  HugePageArray<uint32_t> keys(entries);
  const Buckets buckets = ScatterIntoBuckets(pairs, both_ways, entry_keys, nodes, keys.data());
  pairs.clear();

  HugePageArray<node_t> lists(entries);
  const std::vector<edge_t> distinct =
      SortBuckets(buckets, entry_keys, keys.data(), lists.data(), offsets.data());
  keys.reset();
  ExclusiveScan(offsets.data(), nodes + 1);
  CheckPeakFits(kBuilding, nodes, PeakBytes(nodes, buckets.count(), 0, entries, offsets.back()));
  auto& targets = graph.targets_;
  targets.clear();
  targets.shrink_to_fit();
  targets.reserve(offsets.back());
  // Advised before the gather first touches the pages; resize() leaves them untouched.
  AdviseHugePages(targets.data(), offsets.back() * sizeof(node_t));
  targets.resize(offsets.back());
  GatherBuckets(buckets, distinct, lists.data(), targets.data());
  graph.symmetric_ = both_ways;
}

bool ListsFitInMemory(uint64_t pairs, bool both_ways, uint64_t nodes) {
  const uint64_t entries = both_ways ? 2 * pairs : pairs;
  if (entries > kMaxEntries) return true;  // refused as they stand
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
