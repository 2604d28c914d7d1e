// triangle_counting: input in oriented form (each edge once, at its smaller end, lists
// ascending); block merge, four entries of each list at a time, of the lists of every stored edge.
#include "commands/block_merge.h"
#include "commands/commands.h"
#include "commands/triangle_loop.h"
#include "graph/graph.h"

namespace {

// Comparison steps of all intersections: 4 per block step, 1 per entry step.
uint64_t computation_size = 0;

void TriangleCounting(CLI::App* app) {
  CLI::App* command = app->add_subcommand("triangle_counting", "Counts triangles");
  command->callback([]() {
    const std::unique_ptr<Graph> graph = Graph::Read(0);
    MergePool merges(computation_size);
    ForEachStoredEdge(*graph, [&](Span<node_t> a, Span<node_t> b) { merges.Add(a, b); });
    const uint64_t triangles = merges.Finish();
    ReportTriangles(triangles, computation_size);
  });
}

const bool registered = (Commands::Register(TriangleCounting), true);

}  // namespace
