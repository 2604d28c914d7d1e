// The induced subgraph against a plain oracle (the edges with both ends kept,
// renumbered through a map, oriented) on random graphs of either list form,
// kept sets from none to all, at one thread and at three; and the reading of
// a --nodes file: its white space, repeats and the refusals' lines.
#include "graph/induced_subgraph.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/node_list.h"
#include "scoped_threads.h"
#include "temp_dir.h"
#include "test_graphs.h"

namespace {

using Flags = std::vector<uint8_t>;

struct PlainSubgraph {
  Lists lists;
  std::vector<node_t> old_ids;
};

PlainSubgraph PlainInducedSubgraph(node_t nodes, const Edges& edges, const Flags& keep) {
  PlainSubgraph plain;
  std::map<node_t, node_t> new_id;
  for (node_t i = 0; i < nodes; ++i)
    if (keep[i]) {
      new_id[i] = static_cast<node_t>(plain.old_ids.size());
      plain.old_ids.push_back(i);
    }
  Edges kept;
  for (const auto& [u, v] : edges)
    if (new_id.count(u) && new_id.count(v)) kept.emplace_back(new_id[u], new_id[v]);
  plain.lists = OrientedLists(static_cast<node_t>(plain.old_ids.size()), kept);
  return plain;
}

TEST(InducedSubgraph, IsThePlainSubgraphAtOneThreadAndAtThree) {
  std::mt19937_64 random(21);
  for (int round = 0; round < 48; ++round) {
    // Up to several blocks of nodes, so that three threads share them.
    const node_t nodes = round % 4 == 0 ? random() % 8 : 1 + random() % 6000;
    const Edges edges = RandomEdges(random, nodes, random() % (5 * nodes + 1), round % 2 == 1);
    const uint64_t percent = std::vector<uint64_t>{0, 3, 50, 97, 100}[round % 5];
    Flags keep(nodes);
    for (auto& flag : keep) flag = random() % 100 < percent;
    const PlainSubgraph plain = PlainInducedSubgraph(nodes, edges, keep);
    for (const bool symmetric : {false, true}) {
      const InMemoryGraph graph =
          FromLists(symmetric ? SymmetricLists(nodes, edges) : OrientedLists(nodes, edges));
      for (const unsigned threads : {1u, 3u}) {
        const ScopedThreads scoped(threads);
        const InducedSubgraph subgraph = BuildInducedSubgraph(graph, keep);
        EXPECT_EQ(ListsOf(*subgraph.graph), plain.lists)
            << "round " << round << ", symmetric " << symmetric << ", threads " << threads;
        EXPECT_EQ(subgraph.old_ids, plain.old_ids) << "round " << round;
      }
    }
  }
}

// The flags of a file's ids, or its refusal's message.
std::string ReadNodes(const std::string& bytes, uint64_t nodes, Flags& keep) {
  const TempDir dir;
  WriteFile(dir / "picks", bytes);
  try {
    keep = ReadNodeList(dir / "picks", nodes);
    return "";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    return message.substr(message.find("picks") + 5);
  }
}

TEST(NodeList, ReadsIdsBetweenAnyWhiteSpaceAndRefusesTheFirstBadToken) {
  struct Case {
    std::string bytes;
    uint64_t nodes;
    Flags keep;           // when accepted
    std::string refusal;  // after the file's name
  };
  const std::vector<Case> cases = {
      // Most often a selection that went wrong before it was saved.
      {"", 3, {}, ": the file is empty; name the file that holds the data"},
      {"2", 3, {0, 0, 1}, ""},
      {" 0\t2\r\n2\n\n\v\f0 ", 3, {1, 0, 1}, ""},
      {"007 1", 8, {0, 1, 0, 0, 0, 0, 0, 1}, ""},
      {"0\n1\n2 x1 9\n",
       3,
       {},
       ", line 3: \"x1\" is not a node id; the file holds node ids from 0 to 2 separated by "
       "white space"},
      {"0\r\n9\n-1\n",
       5,
       {},
       ", line 2: \"9\" is not a node of the graph, whose ids run from 0 to 4"},
      {"1 -1",
       5,
       {},
       ", line 1: \"-1\" is not a node id; the file holds node ids from 0 to 4 "
       "separated by white space"},
      {"\n\n99999999999999999999999",
       5,
       {},
       ", line 3: \"99999999999999999999999\" is not a node of the graph, whose ids run from 0 "
       "to 4"},
      {"0", 0, {}, ", line 1: \"0\" is not a node of the graph, which has no nodes"},
      {"1,2",
       5,
       {},
       ", line 1: \"1,2\" is not a node id; the file holds node ids from 0 to 4 "
       "separated by white space"},
      {std::string("a\0b", 3) + std::string(50, 'c'),
       5,
       {},
       ", line 1: \"a?b" + std::string(37, 'c') +
           "...\" is not a node id; the file holds node ids from 0 to 4 separated by white "
           "space"},
  };
  for (const Case& c : cases) {
    Flags keep;
    EXPECT_EQ(ReadNodes(c.bytes, c.nodes, keep), c.refusal) << c.bytes;
    if (c.refusal.empty()) {
      EXPECT_EQ(keep, c.keep) << c.bytes;
    }
  }
}

}  // namespace
