#include "drawing/edge_records.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "io/progress.h"

std::vector<edge_info_t> BuildRecords(const Graph& graph, const std::vector<uint8_t>& colors) {
  const uint64_t n = graph.size();
  std::vector<edge_info_t> records(graph.edges());
  ProgressReporter progress("Computing edge info positions");
  uint64_t next = 0;
  for (uint64_t u = 0; u < n; ++u) {
    for (const node_t v : graph.neighs(u)) {
      if (v >= n)
        throw std::runtime_error("Node id out of range: node " + std::to_string(u) +
                                 " lists neighbour " + std::to_string(v) + ", not below " +
                                 std::to_string(n));
      records[next++] = {static_cast<node_t>(u), v, std::min(colors[u], colors[v])};
      progress.tick();
    }
  }
  return records;
}
