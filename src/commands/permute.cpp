// permute: input in any form (read without BIDIRECTIONAL) and a label per node, 32-bit or, with
// --u64, 64-bit; relabels every stored edge, then sorts, deduplicates and writes the pairs in
// oriented form.
#include <stdexcept>
#include <string>

#include "commands/commands.h"
#include "flags.h"
#include "graph/build_from_pairs.h"
#include "graph/node_checks.h"
#include "graph/pair_buffer.h"
#include "io/mapped_file.h"
#include "io/progress.h"

namespace {

std::string permutation;   // file of labels, perm[i] for node i
bool wide_labels = false;  // the file holds uint64_t labels (a degeneracy folder's inverse order)

// The label of node i; a 64-bit label must be a node id.
template <typename Label>
node_t LabelOf(Span<Label> perm, uint64_t i) {
  if constexpr (sizeof(Label) > sizeof(node_t)) {
    if (perm[i] > kMaxNodeId)
      throw std::runtime_error("Label too large: node " + std::to_string(i) + " gets " +
                               std::to_string(perm[i]) + " (labels must be at most " +
                               std::to_string(kMaxNodeId) + ")");
  }
  return static_cast<node_t>(perm[i]);
}

// Every stored edge with its ends relabelled, smaller label first; returns the
// largest label used.
template <typename Label>
uint64_t RelabelEdges(const Graph& graph, Span<Label> perm, PairBuffer& pairs) {
  const node_t n = graph.size();
  if (perm.size() < n)
    throw std::runtime_error("Permutation too short: " + std::to_string(perm.size()) +
                             " labels for " + std::to_string(n) + " nodes");
  pairs.reserve(graph.edges());
  uint64_t max_label = 0;
  ProgressReporter progress("Creating new edges");
  for (uint64_t i = 0; i < n; ++i) {
    const Span<node_t> neighs = graph.neighs(i);
    if (neighs.empty()) continue;
    const node_t a = LabelOf(perm, i);
    for (const node_t x : neighs) {
      CheckNeighbour(i, x, n);
      const node_t b = LabelOf(perm, x);
      pairs.push_back(a < b ? a : b, a < b ? b : a);
      if ((a < b ? b : a) > max_label) max_label = a < b ? b : a;
      progress.tick();
    }
  }
  return max_label;
}

template <typename Label>
void PermuteWith(const MemoryMappedFile& file) {
  const Span<Label> perm = file.data<Label>();
  PairBuffer pairs;
  // The input graph is released once its edges are relabelled.
  const uint64_t max_label = RelabelEdges(*Graph::Read(0), perm, pairs);
  // Refuses a label whose node count would not fit, before any output.
  const auto relabelled =
      BuildGraphFromPairs(pairs, false, max_label, "Sorting and cleaning edges");
  Graph::Write(relabelled.get());
}

void Permute(CLI::App* app) {
  CLI::App* command = app->add_subcommand("permute", "Permutes the given graph");
  permutation.clear();  // options keep their values between runs in one process
  wide_labels = false;
  flags::AddOption(command, "--permutation,-p", permutation,
                   "File to read the permutation from (perm[i] is the new label of node i)")
      ->required();
  command->add_flag("--u64", wide_labels,
                    "The labels are unsigned 64-bit (as rev_degen_order.dat of a degeneracy "
                    "folder)");
  command->callback([]() {
    const MemoryMappedFile file(permutation);
    if (wide_labels)
      PermuteWith<uint64_t>(file);
    else
      PermuteWith<node_t>(file);
  });
}

const bool registered = (Commands::Register(Permute), true);

}  // namespace
