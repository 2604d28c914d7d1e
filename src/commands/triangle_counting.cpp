// triangle_counting: input in oriented form (each edge once, at its smaller end, lists
// ascending); block merge, four entries of each list at a time, of the lists of every stored edge.
#include "analysis/triangle_count.h"
#include "commands/commands.h"
#include "commands/triangle_result.h"
#include "graph/graph.h"

namespace {

Commands::Command TriangleCounting() {
  return {"triangle_counting", "Counts triangles", {}, [] {
            PrintTriangleResult(CountTrianglesByMerge(*Graph::Read(0)));
          }};
}

const bool registered = (Commands::Register(TriangleCounting), true);

}  // namespace
