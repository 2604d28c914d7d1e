// permute: input in any form (read without BIDIRECTIONAL) and a raw node_t label per node;
// relabels every stored edge, then sorts, deduplicates and writes the pairs in oriented form.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "commands/commands.h"
#include "commands/neighbour_check.h"
#include "flags.h"
#include "formats/edge_list.h"
#include "graph/in_memory_graph.h"
#include "io/mapped_file.h"
#include "io/progress.h"

namespace {

std::string permutation;  // file of node_t labels, perm[i] for node i

// Every stored edge with its ends relabelled, smaller label first.
EdgeList RelabelledEdges(const Graph& graph, Span<node_t> perm) {
  const node_t n = graph.size();
  if (perm.size() < n)
    throw std::runtime_error("Permutation too short: " + std::to_string(perm.size()) +
                             " labels for " + std::to_string(n) + " nodes");
  EdgeList pairs;
  pairs.reserve(graph.edges());
  ProgressReporter progress("Creating new edges");
  for (uint64_t i = 0; i < n; ++i) {
    const node_t a = perm[i];
    for (const node_t x : graph.neighs(i)) {
      CheckNeighbour(i, x, n);
      const node_t b = perm[x];
      pairs.emplace_back(std::min(a, b), std::max(a, b));
      progress.tick();
    }
  }
  return pairs;
}

void Permute(CLI::App* app) {
  CLI::App* command = app->add_subcommand("permute", "Permutes the given graph");
  flags::AddOption(command, "--permutation,-p", permutation,
                   "File to read the permutation from (perm[i] is the new label of node i)")
      ->required();
  command->callback([]() {
    const MemoryMappedFile file(permutation);
    const Span<node_t> perm = file.data<node_t>();
    // The input graph is released once its edges are relabelled.
    EdgeList pairs = RelabelledEdges(*Graph::Read(0), perm);
    SortAndDeduplicate(pairs, "Sorting and cleaning edges");
    // Refuses a label whose node count would not fit, before any output.
    const InMemoryGraph relabelled(std::move(pairs));
    EdgeList().swap(pairs);
    Graph::Write(&relabelled);
  });
}

const bool registered = (Commands::Register(Permute), true);

}  // namespace
