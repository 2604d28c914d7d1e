// The flat view of the lists against a walk over them list by list, with
// empty lists at the start, inside and at the end.
#include "graph/entry_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "test_graphs.h"

namespace {

using Entry = std::tuple<uint64_t, uint64_t, node_t>;  // node, entry, target

std::vector<Entry> PlainEntries(const Lists& lists) {
  std::vector<Entry> entries;
  for (uint64_t u = 0; u < lists.size(); ++u)
    for (const node_t v : lists[u]) entries.emplace_back(u, entries.size(), v);
  return entries;
}

// The view of the graph's offsets copied at the width Offset.
template <typename Offset>
void ExpectEntriesOfAWalk(const Lists& lists) {
  const InMemoryGraph graph = FromLists(lists);
  const std::vector<Offset> offsets(graph.offset_data().begin(), graph.offset_data().end());
  const EntryListsOf view(Span<Offset>(offsets.data(), offsets.size()), graph.edge_data().data());
  const std::vector<Entry> entries = PlainEntries(lists);
  ASSERT_EQ(view.entries(), entries.size());
  for (const auto& [u, k, v] : entries) {
    EXPECT_EQ(view.NodeOfEntry(k), u) << "entry " << k;
    EXPECT_EQ(view.Target(k), v);
  }
  for (uint64_t begin = 0; begin <= entries.size(); ++begin) {
    for (uint64_t end = begin; end <= entries.size(); ++end) {
      std::vector<Entry> visited;
      view.ForEachEntry(begin, end,
                        [&](uint64_t u, uint64_t k, node_t v) { visited.emplace_back(u, k, v); });
      EXPECT_EQ(visited, std::vector<Entry>(entries.begin() + begin, entries.begin() + end))
          << "entries " << begin << " to " << end;
    }
  }
}

TEST(EntryLists, EveryEntryKnowsItsNodeInEveryRangeAtEitherOffsetWidth) {
  const Lists cases[] = {{}, {{}}, {{4}}, {{}, {}, {1, 2}, {}, {0}, {}, {}, {3, 3, 3}, {}}};
  for (const Lists& lists : cases) {
    ExpectEntriesOfAWalk<edge_t>(lists);
    ExpectEntriesOfAWalk<uint64_t>(lists);
  }
}

}  // namespace
