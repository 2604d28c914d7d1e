// triangle_counting_finger: input in oriented form (each edge once, at its smaller end, lists
// ascending); finger search of the short list in one over twice as long, else block merge.
#include "commands/commands.h"
#include "commands/finger_search.h"
#include "commands/triangle_loop.h"
#include "graph/graph.h"

namespace {

// This command's own work measure: entries, probes and bisection steps of the
// finger searches, and the steps of the block merges.
uint64_t computation_size = 0;

void TriangleCountingFinger(CLI::App* app) {
  CLI::App* command = app->add_subcommand(
      "triangle_counting_finger", "Counts triangles with finger search in the adjacency lists");
  command->callback([]() {
    const std::unique_ptr<Graph> graph = Graph::Read(0);
    uint64_t triangles = 0;
    MergePool merges(computation_size);
    ForEachStoredEdge(*graph, [&](Span<node_t> first, Span<node_t> second) {
      const auto [a, b] = ShortAndLong(first, second);
      if (MergeBoth(a, b))
        merges.Add(a, b);
      else
        triangles += FingerSearch(a, b, computation_size);
    });
    triangles += merges.Finish();
    ReportTriangles(triangles, computation_size);
  });
}

const bool registered = (Commands::Register(TriangleCountingFinger), true);

}  // namespace
