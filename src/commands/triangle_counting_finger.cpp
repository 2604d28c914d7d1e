// triangle_counting_finger: input in oriented form (each edge once, at its smaller end, lists
// ascending); finger search of the short list in one over twice as long, else block merge.
#include "analysis/triangle_count.h"
#include "commands/commands.h"
#include "commands/triangle_result.h"
#include "graph/graph.h"

namespace {

Commands::Command TriangleCountingFinger() {
  return {"triangle_counting_finger",
          "Counts triangles with finger search in the adjacency lists",
          {},
          [] { PrintTriangleResult(CountTrianglesByFingerSearch(*Graph::Read(0))); }};
}

const bool registered = (Commands::Register(TriangleCountingFinger), true);

}  // namespace
