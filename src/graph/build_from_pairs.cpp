#include "graph/build_from_pairs.h"

#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "io/progress.h"

namespace {

// Counts become starts: entry k + 1 holds the count of key k on the way in,
// entry k the start of key k's bucket on the way out.
void CountsToStarts(std::vector<edge_t>& counts) {
  for (size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
}

}  // namespace

// The lists are built with two counting sorts instead of a comparison sort of the
// pairs: sources grouped by target, then targets scattered to their sources in
// ascending target order, which leaves every list sorted. Each bucket cursor
// ends at the start of the next bucket, so one array per node serves both as
// starts and as cursors: 8 bytes per node in all. With `both_ways` every pair
// also stands for its reverse, which so never needs a place in the pair list.
void BuildSortedLists(PairBuffer& pairs, bool both_ways, uint64_t nodes, InMemoryGraph& graph) {
  const uint64_t entries_with_repeats = both_ways ? 2 * pairs.size() : pairs.size();
  CheckEntriesFit(entries_with_repeats);
  CheckNodeArraysFit(nodes, 2 * sizeof(edge_t));
  std::vector<edge_t> target_bucket(nodes + 1, 0);
  std::vector<edge_t>& offsets = graph.offsets_;
  offsets.assign(nodes + 1, 0);
  for (const auto& [source, target] : pairs) {
    target_bucket[target + 1]++;
    offsets[source + 1]++;
    if (both_ways) {
      target_bucket[source + 1]++;
      offsets[target + 1]++;
    }
  }
  CountsToStarts(target_bucket);
  CountsToStarts(offsets);

  std::vector<node_t> sources_by_target(both_ways ? 2 * pairs.size() : pairs.size());
  for (const auto& [source, target] : pairs) {
    sources_by_target[target_bucket[target]++] = source;
    if (both_ways) sources_by_target[target_bucket[source]++] = target;
  }
  pairs.clear();
  // Now target_bucket[t] is where the bucket of t ends.

  graph.targets_.resize(sources_by_target.size());
  edge_t k = 0;
  for (uint64_t target = 0; target < nodes; ++target)
    for (; k < target_bucket[target]; ++k)
      graph.targets_[offsets[sources_by_target[k]]++] = static_cast<node_t>(target);
  // Now offsets[s] is where the list of s ends: shift back to starts.
  for (uint64_t source = nodes; source > 0; --source) offsets[source] = offsets[source - 1];
  offsets[0] = 0;
}

void DropRepeats(InMemoryGraph& graph) {
  std::vector<edge_t>& offsets = graph.offsets_;
  std::vector<node_t>& targets = graph.targets_;
  edge_t kept = 0;
  for (size_t node = 0; node + 1 < offsets.size(); ++node) {
    const edge_t begin = offsets[node], end = offsets[node + 1];
    offsets[node] = kept;
    for (edge_t k = begin; k < end; ++k)
      if (k == begin || targets[k] != targets[k - 1]) targets[kept++] = targets[k];
  }
  offsets.back() = kept;
  targets.resize(kept);
}

std::unique_ptr<InMemoryGraph> BuildGraphFromPairs(PairBuffer& pairs, bool both_ways,
                                                   uint64_t max_id,
                                                   const std::string& cleaning_name) {
  CheckNodeId(max_id);
  auto graph = std::make_unique<InMemoryGraph>();
  {
    ProgressReporter cleaning(cleaning_name);
    BuildSortedLists(pairs, both_ways, max_id + 1, *graph);
    cleaning.tick();
    DropRepeats(*graph);
    cleaning.tick();
  }
  // The lists are complete; the construction phases report what they cover.
  const uint64_t entries = graph->targets_.size();
  ProgressReporter("Computing maximum node").advance(entries);
  ProgressReporter("Copying edges").advance(entries);
  ProgressReporter("Computing degrees").advance(max_id + 1);
  return graph;
}
