// nde: node count N, N records "id degree", then edges as in el. Edges go to a
// pair list, bucketed by source into one array, cleaned bucket by bucket.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/edge_lines.h"
#include "formats/edge_list.h"
#include "flags.h"
#include "io/input.h"
#include "io/output.h"

namespace {

constexpr uint64_t kEnd = ~uint64_t{0};

uint64_t ReadNodeCount() {
  const uint64_t n = nextInt();
  if (n == kEnd)
    throw std::runtime_error("Missing nde node count: the input holds no number");
  if (n > kMaxNodeId + 1)
    throw std::runtime_error("Node count too large: " + std::to_string(n) +
                             " (a graph holds at most " + std::to_string(kMaxNodeId + 1) +
                             " nodes)");
  return n;
}

void CheckBelow(uint64_t id, uint64_t n, const char* section) {
  if (id >= n)
    throw std::runtime_error(std::string("Node id out of range in the ") + section + ": " +
                             std::to_string(id) + " (ids must be below the node count " +
                             std::to_string(n) + ")");
}

// Reads the node section and returns the sum of its degree hints (saturating).
// Nothing per node is stored, so a node count that the input cannot back
// costs no memory: the section runs out of numbers first.
uint64_t ReadNodeSection(uint64_t n) {
  ProgressReporter progress("Reading nodes");
  uint64_t hinted = 0;
  for (uint64_t k = 0; k < n; ++k) {
    const uint64_t id = nextInt();
    const uint64_t degree = nextInt();
    if (id == kEnd)
      throw std::runtime_error("Node id out of range in the node section: " + std::to_string(id) +
                               " (the input ends after " + std::to_string(k) + " of " +
                               std::to_string(n) + " node records)");
    CheckBelow(id, n, "node section");
    hinted = degree > kEnd - hinted ? kEnd : hinted + degree;
    progress.tick();
  }
  return hinted;
}

// The record rule on the edge section, into one pair list (source, target).
EdgeList ReadEdgeSection(uint64_t n, bool bidirectional, uint64_t hinted) {
  EdgeList pairs;
  // Every edge counts in the degrees of both ends.
  const uint64_t records = CapByInputSize(hinted / 2);
  pairs.reserve(bidirectional ? 2 * records : records);
  ProgressReporter progress("Reading edges");
  for (;;) {
    const uint64_t u = nextInt();
    const uint64_t v = nextInt();
    if (u == kEnd || v == kEnd) break;
    CheckBelow(u, n, "edge section");
    CheckBelow(v, n, "edge section");
    if (u == v) continue;
    const node_t a = static_cast<node_t>(u);
    const node_t b = static_cast<node_t>(v);
    if (bidirectional) {
      pairs.emplace_back(a, b);
      pairs.emplace_back(b, a);
    } else {
      pairs.emplace_back(std::min(a, b), std::max(a, b));
    }
    progress.tick();
  }
  return pairs;
}

// The lists are flat rather than one vector per node: the buckets of one array
// are sorted and freed of repeats in place, then moved left into the graph's
// target array.
std::unique_ptr<Graph> ReadNDE(int options) {
  auto input = SetupGraphInput();
  const uint64_t n = ReadNodeCount();
  const uint64_t hinted = ReadNodeSection(n);
  EdgeList pairs = ReadEdgeSection(n, (options & GraphReadOptions::BIDIRECTIONAL) != 0, hinted);
  if (pairs.size() > kMaxEntries)
    throw std::runtime_error("Too many adjacency entries: " + std::to_string(pairs.size()) +
                             " (a graph holds at most " + std::to_string(kMaxEntries) + ")");

  auto graph = std::make_unique<InMemoryGraph>();
  std::vector<node_t>& lists = graph->targets_;
  std::vector<edge_t>& offsets = graph->offsets_;
  // Counts per source, then bucket starts; after the scatter, bucket ends: the
  // bucket of node i runs from bucket_end[i - 1] (0 for node 0) to bucket_end[i].
  std::vector<edge_t> bucket_end(n, 0);
  // offsets[i + 1] holds the cleaned length of list i until the running sums.
  offsets.assign(n + 1, 0);
  {
    ProgressReporter progress("Cleaning adj lists");
    for (const auto& pair : pairs) ++bucket_end[pair.first];
    edge_t start = 0;
    for (edge_t& end : bucket_end) {
      const edge_t count = end;
      end = start;
      start += count;
    }
    lists.resize(pairs.size());
    for (const auto& [source, target] : pairs) lists[bucket_end[source]++] = target;
    EdgeList().swap(pairs);
    edge_t begin = 0;
    for (uint64_t i = 0; i < n; ++i) {
      node_t* first = lists.data() + begin;
      node_t* last = lists.data() + bucket_end[i];
      std::sort(first, last);
      offsets[i + 1] = static_cast<edge_t>(std::unique(first, last) - first);
      begin = bucket_end[i];
      progress.tick();
    }
  }
  {
    ProgressReporter progress("Computing degrees");
    uint64_t total = 0;
    for (uint64_t i = 0; i < n; ++i) {
      total += offsets[i + 1];
      offsets[i + 1] = static_cast<edge_t>(total);
      progress.tick();
    }
  }
  {
    // Each list moves left (its final start is never past its bucket start),
    // so the buckets become the target array in place.
    ProgressReporter progress("Copying edges");
    edge_t begin = 0;
    for (uint64_t i = 0; i < n; ++i) {
      for (edge_t to = offsets[i], from = begin; to < offsets[i + 1]; ++to, ++from) {
        lists[to] = lists[from];
        progress.tick();
      }
      begin = bucket_end[i];
    }
  }
  lists.resize(offsets[n]);
  lists.shrink_to_fit();
  return graph;
}

void WriteNDE(const Graph* graph) {
  ChangeOutputFile output(flags::output_file);
  const node_t n = graph->size();
  // A node's count grows at most once per adjacency entry, so it fits an edge_t.
  std::vector<edge_t> degrees(n, 0);
  {
    ProgressReporter progress("Computing degrees");
    for (uint64_t i = 0; i < n; ++i) {
      for (const node_t v : graph->neighs(i)) {
        if (i < v) {
          if (v >= n)
            throw std::runtime_error("Neighbour out of range: node " + std::to_string(i) +
                                     " lists " + std::to_string(v) + ", but the graph has " +
                                     std::to_string(n) + " nodes");
          ++degrees[i];
          ++degrees[v];
        }
        progress.tick();
      }
    }
  }
  write(n, '\n');
  {
    ProgressReporter progress("Outputting nodes");
    for (uint64_t i = 0; i < n; ++i) {
      write(i, ' ', degrees[i], '\n');
      progress.tick();
    }
  }
  WriteEdgeLines(*graph);
}

GraphRegisterFormat register_nde("nde", ReadNDE, WriteNDE);

}  // namespace
