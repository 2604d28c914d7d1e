#include "analysis/times_listed.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "util/grains.h"
#include "util/parallel.h"

namespace {

// Entries ahead of the one at hand whose counter one thread fetches: each
// step is a cache miss in a random place.
constexpr uint64_t kAhead = 16;

template <typename Offset>
bool CountAlone(const EntryListsOf<Offset>& lists, std::vector<node_t>& listed) {
  const uint64_t n = lists.nodes(), entries = lists.entries();
  for (uint64_t e = 0; e < entries; ++e) {
    const node_t x = lists.Target(e);
    if (x >= n) return false;
    ++listed[x];
    if (e + kAhead < entries && lists.Target(e + kAhead) < n)
      __builtin_prefetch(&listed[lists.Target(e + kAhead)], 1);
  }
  return true;
}

}  // namespace

// On a team, each thread counts the nodes of one range with plain steps, its
// counters in its own cache: the entries go in windows of about one per node,
// each thread sorting the targets of its part of a window into one bucket per
// range, and after the team meets, each counting its range's buckets.
template <typename Offset>
bool CountTimesListed(const EntryListsOf<Offset>& lists, std::vector<node_t>& listed) {
  const uint64_t n = lists.nodes(), entries = lists.entries();
  listed.assign(n, 0);
  const unsigned team = ThreadsFor(n + entries, grain::kPeelingWork);
  if (team == 1) return CountAlone(lists, listed);
  const uint64_t window = std::max<uint64_t>(n, grain::kPeelingWork);
  std::vector<std::vector<node_t>> buckets(uint64_t{team} * team);  // [sorter][range]
  std::atomic<bool> within{true};
#pragma omp parallel num_threads(team)
  {
    const unsigned t = static_cast<unsigned>(omp_get_thread_num());
    for (uint64_t start = 0; start < entries; start += window) {
      const uint64_t size = std::min(window, entries - start);
      const uint64_t end = start + size * (t + 1) / team;
      std::vector<node_t>* mine = &buckets[uint64_t{t} * team];
      for (uint64_t e = start + size * t / team; e < end; ++e) {
        const node_t x = lists.Target(e);
        if (x < n) {
          mine[x * uint64_t{team} / n].push_back(x);
        } else {
          within.store(false, std::memory_order_relaxed);
        }
      }
#pragma omp barrier
      for (unsigned s = 0; s < team; ++s) {
        std::vector<node_t>& bucket = buckets[uint64_t{s} * team + t];
        for (const node_t x : bucket) ++listed[x];
        bucket.clear();
      }
#pragma omp barrier
    }
  }
  return within.load(std::memory_order_relaxed);
}

template bool CountTimesListed(const EntryListsOf<edge_t>&, std::vector<node_t>&);
template bool CountTimesListed(const EntryListsOf<uint64_t>&, std::vector<node_t>&);
