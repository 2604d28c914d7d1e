#include "formats/edge_lines.h"

#include "io/output.h"
#include "io/progress.h"

void WriteEdgeLines(const Graph& graph) {
  ProgressReporter progress("Outputting edges");
  for (uint64_t i = 0; i < graph.size(); ++i) {
    // An entry not above its node is the other end's line (or a self-loop).
    for (const node_t v : graph.neighs(i)) {
      if (i >= v) continue;
      writeEdgeLine(i, v);
      progress.tick();
    }
  }
}
