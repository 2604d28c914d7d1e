// nde: node count N, N records "id degree", then edges as in el. Edges go to a
// pair list and become sorted lists by the counting sorts of the pair readers.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "flags.h"
#include "formats/edge_lines.h"
#include "formats/edge_list.h"
#include "graph/pair_buffer.h"
#include "io/input.h"
#include "io/output.h"

namespace {

uint64_t ReadNodeCount() {
  const uint64_t n = nextInt();
  if (n == kEndOfInput)
    throw std::runtime_error("Missing nde node count: the input holds no number");
  if (n > kMaxNodeId + 1)
    throw std::runtime_error("Node count too large: " + std::to_string(n) +
                             " (a graph holds at most " + std::to_string(kMaxNodeId + 1) +
                             " nodes)");
  return n;
}

void CheckIdBelow(uint64_t id, uint64_t n, const char* section) {
  CheckBelow(id, n, [&] {
    return std::string("Node id out of range in the ") + section + ": " + std::to_string(id) +
           " (ids must be below the node count " + std::to_string(n) + ")";
  });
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
    if (id == kEndOfInput)
      throw std::runtime_error("Node id out of range in the node section: " + std::to_string(id) +
                               " (the input ends after " + std::to_string(k) + " of " +
                               std::to_string(n) + " node records)");
    CheckIdBelow(id, n, "node section");
    hinted = degree > kEndOfInput - hinted ? kEndOfInput : hinted + degree;
    progress.tick();
  }
  return hinted;
}

// The record rule on the edge section: one pair (smaller, larger) a kept
// record, which with BIDIRECTIONAL stands for both directions.
void ReadEdgeSection(uint64_t n, uint64_t hinted, PairBuffer& pairs) {
  // Every edge counts in the degrees of both ends.
  pairs.reserve(CapByInputSize(hinted / 2));
  ProgressReporter progress("Reading edges");
  for (;;) {
    const uint64_t u = nextInt();
    const uint64_t v = nextInt();
    if (u == kEndOfInput || v == kEndOfInput) break;
    CheckIdBelow(u, n, "edge section");
    CheckIdBelow(v, n, "edge section");
    if (u == v) continue;
    const node_t a = static_cast<node_t>(u);
    const node_t b = static_cast<node_t>(v);
    pairs.push_back(std::min(a, b), std::max(a, b));
    progress.tick();
  }
}

// The node count comes from the input, not from the ids; the lists are built
// like those of the pair-list readers, flat rather than one vector per node.
std::unique_ptr<Graph> ReadNDE(int options) {
  auto input = SetupGraphInput();
  const uint64_t n = ReadNodeCount();
  const uint64_t hinted = ReadNodeSection(n);
  PairBuffer pairs;
  ReadEdgeSection(n, hinted, pairs);

  auto graph = std::make_unique<InMemoryGraph>();
  {
    ProgressReporter progress("Cleaning adj lists");
    BuildSortedLists(pairs, (options & GraphReadOptions::BIDIRECTIONAL) != 0, n, *graph);
    DropRepeats(*graph);
    progress.advance(n);
  }
  ProgressReporter("Computing degrees").advance(n);
  ProgressReporter("Copying edges").advance(graph->targets_.size());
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
          CheckBelow(v, n, [&] {
            return "Neighbour out of range: node " + std::to_string(i) + " lists " +
                   std::to_string(v) + ", but the graph has " + std::to_string(n) + " nodes";
          });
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
  output.Close();
}

GraphRegisterFormat register_nde("nde", ReadNDE, WriteNDE);

}  // namespace
