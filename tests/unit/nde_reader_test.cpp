// The nde reader gathers its lists in flat arrays; a naive reader with one
// set per node is the oracle on random inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "flags.h"
#include "graph/graph.h"
#include "scoped_flags.h"
#include "temp_dir.h"

namespace {

using Lists = std::vector<std::vector<node_t>>;

// Text() writes the node count, then one line per node record, then one per edge record, each
// group in vector order, so shuffled node records stay shuffled in the file.
struct NdeInput {
  uint64_t n = 0;
  std::vector<std::pair<uint64_t, uint64_t>> node_records;
  std::vector<std::pair<uint64_t, uint64_t>> edge_records;

  std::string Text() const {
    std::string text = std::to_string(n) + "\n";
    for (const auto& [id, degree] : node_records)
      text += std::to_string(id) + " " + std::to_string(degree) + "\n";
    for (const auto& [u, v] : edge_records)
      text += std::to_string(u) + " " + std::to_string(v) + "\n";
    return text;
  }
};

// The record rule with one ordered set per node.
Lists NaiveLists(const NdeInput& input, bool bidirectional) {
  // The sets sort each list and drop repeats, so the oracle needs no separate cleanup pass.
  std::vector<std::set<node_t>> sets(input.n);
  for (const auto& [u, v] : input.edge_records) {
    if (u == v) continue;
    if (bidirectional) {
      sets[u].insert(v);
      sets[v].insert(u);
    } else {
      // One-way lists keep an edge at its smaller end: records 5 3 and 3 5 both put 5 in the list
      // of 3, once.
      sets[std::min(u, v)].insert(std::max(u, v));
    }
  }
  Lists lists;
  for (const auto& set : sets) lists.emplace_back(set.begin(), set.end());
  return lists;
}

// Keeps the graph's own order, so a comparison with the sorted oracle also checks that the reader
// sorts.
Lists ListsOf(const Graph& graph) {
  Lists lists;
  for (uint64_t i = 0; i < graph.size(); ++i)
    lists.emplace_back(graph.neighs(i).begin(), graph.neighs(i).end());
  return lists;
}

NdeInput RandomInput(std::mt19937& random) {
  NdeInput input;
  input.n = std::uniform_int_distribution<uint64_t>(0, 40)(random);
  std::vector<uint64_t> ids(input.n);
  for (uint64_t i = 0; i < input.n; ++i) ids[i] = i;
  std::shuffle(ids.begin(), ids.end(), random);
  // The degrees are drawn without regard to the edges, so the expected lists hold only if the
  // reader tolerates wrong ones.
  std::uniform_int_distribution<uint64_t> hint(0, 12);
  for (const uint64_t id : ids) input.node_records.emplace_back(id, hint(random));
  // With no nodes, input.n - 1 below would wrap to the largest uint64_t.
  if (input.n == 0) return input;
  std::uniform_int_distribution<uint64_t> node(0, input.n - 1);
  // Up to four records per node on at most 40 nodes make repeats and self-loops common; with one
  // node every record is 0 0.
  const uint64_t edges = std::uniform_int_distribution<uint64_t>(0, 4 * input.n)(random);
  for (uint64_t k = 0; k < edges; ++k) input.edge_records.emplace_back(node(random), node(random));
  return input;
}

TEST(NdeReader, FlatListsMatchOneSetPerNode) {
  // The fixed seed repeats the same inputs on each run.
  std::mt19937 random(7);
  TempDir dir;
  const std::string path = dir / "g.nde";
  const ScopedFlags scoped;
  flags::input_file = path;
  for (int round = 0; round < 200; ++round) {
    const NdeInput input = RandomInput(random);
    WriteFile(path, input.Text());
    for (const bool bidirectional : {false, true}) {
      const auto graph =
          Graph::Readers().at("nde")(bidirectional ? GraphReadOptions::BIDIRECTIONAL : 0);
      ASSERT_EQ(graph->size(), input.n);
      ASSERT_EQ(ListsOf(*graph), NaiveLists(input, bidirectional)) << input.Text();
      const Span<edge_t> offsets = graph->offset_data();
      // Asserted first, since offsets[input.n] needs n + 1 entries; an empty graph still has one.
      ASSERT_EQ(offsets.size(), input.n + 1);
      EXPECT_EQ(offsets[input.n], graph->edge_data().size());
    }
  }
}

}  // namespace
