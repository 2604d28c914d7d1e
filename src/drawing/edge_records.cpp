#include "drawing/edge_records.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "graph/entry_lists.h"
#include "graph/node_checks.h"
#include "graph/with_offsets.h"
#include "io/progress.h"
#include "util/first_index_where.h"
#include "util/for_each_block.h"
#include "util/grains.h"
#include "util/phase.h"

namespace {

template <typename Offset>
EdgeRecords BuildRecordsOf(const Graph& graph, Span<Offset> offsets,
                           const std::vector<uint8_t>& colors) {
  const ScopedPhase phase("building edge records");
  const uint64_t n = graph.size();
  EdgeRecords records(graph.edges());
  ProgressReporter progress("Computing edge info positions");
  // The lists lie one after the other from entry 0: entry k of the targets
  // is record k, whichever thread writes it.
  const EntryListsOf lists(offsets, graph.edge_data().data());
  const uint64_t entries = lists.entries();
  std::fill(records.begin() + std::min<uint64_t>(entries, records.size()), records.end(),
            edge_info_t{0, 0, 0});
  if (n == 0) return records;

  // The first entry that names no node or is not above the entry before it in
  // its list, in list order; the records before it are the steps the plain
  // loop would have counted.
  const uint64_t bad_entry =
      FirstIndexInBlocks(entries, grain::kRecordEntries, [&](uint64_t begin, uint64_t end) {
        NodeCursorOf cursor(lists, begin);
        for (uint64_t k = begin; k < end; ++k) {
          const node_t v = lists.Target(k);
          if (v >= n || (k > lists.Begin(cursor.NodeOf(k)) && v <= lists.Target(k - 1))) return k;
        }
        return end;
      });
  if (bad_entry != entries) {
    progress.advance(bad_entry);
    const uint64_t u = lists.NodeOfEntry(bad_entry);
    if (lists.Target(bad_entry) < n) throw std::runtime_error(NotStrictlyAscending(u));
    throw std::runtime_error("Node id out of range: node " + std::to_string(u) +
                             " lists neighbour " + std::to_string(lists.Target(bad_entry)) +
                             ", not below " + std::to_string(n));
  }

  ForEachBlock(entries, grain::kRecordEntries, [&](uint64_t, uint64_t begin, uint64_t end) {
    lists.ForEachEntry(begin, end, [&](uint64_t u, uint64_t k, node_t v) {
      // v was below n in the survey; a mapped file changed since may hold
      // another entry now, which must not index the colours.
      records[k] = {static_cast<node_t>(u), v, std::min(colors[u], colors[v < n ? v : u])};
    });
    progress.advance(end - begin);
  });
  return records;
}

}  // namespace

EdgeRecords BuildRecords(const Graph& graph, const std::vector<uint8_t>& colors) {
  return WithOffsets(graph, [&](auto offsets) { return BuildRecordsOf(graph, offsets, colors); });
}
