/*
 * Fills the offsets and targets from an edge list by counting and running sums, without sorting.
 * Targets keep their input order, so the edges must already be grouped by ascending source for
 * each list to hold its own targets.
 */
#include "graph/in_memory_graph.h"

#include <stdexcept>
#include <string>

#include "graph/memory_limit.h"
#include "io/progress.h"

InMemoryGraph::InMemoryGraph(EdgeList&& edges) {
  if (edges.size() > kMaxEntries)
    throw std::runtime_error("Too many adjacency entries: " + std::to_string(edges.size()) +
                             " (a graph holds at most " + std::to_string(kMaxEntries) + ")");
  uint64_t max_node = 0;
  {
    ProgressReporter progress("Computing maximum node");
    for (const auto& [source, target] : edges) {
      if (source > max_node) max_node = source;
      if (target > max_node) max_node = target;
      progress.tick();
    }
  }
  if (max_node > kMaxNodeId)
    throw std::runtime_error("Node id too large: " + std::to_string(max_node) +
                             " (ids must be at most " + std::to_string(kMaxNodeId) + ")");
  CheckNodeArraysFit(max_node + 1, sizeof(edge_t));
  offsets_.assign(max_node + 2, 0);
  targets_.resize(edges.size());
  {
    ProgressReporter progress("Copying edges");
    for (uint64_t k = 0; k < edges.size(); ++k) {
      // Counted one slot up, so that the running sums below turn the counts into list starts:
      // sources 0, 0, 2 give 0, 2, 0, 1 and then 0, 2, 2, 3.
      offsets_[edges[k].first + 1]++;
      targets_[k] = edges[k].second;
      progress.tick();
    }
  }
  {
    ProgressReporter progress("Computing degrees");
    for (uint64_t p = 1; p <= max_node + 1; ++p) {
      offsets_[p] += offsets_[p - 1];
      progress.tick();
    }
  }
}
