#include "formats/edge_lines.h"

#include "io/output.h"
#include "io/progress.h"

void WriteEdgeLines(const Graph& graph) {
  ProgressReporter progress("Outputting edges");
  ForEachEdgeOnce(graph, [&](uint64_t i, node_t v) {
    writeEdgeLine(i, v);
    progress.tick();
  });
}
