// permute: input in any form (read without BIDIRECTIONAL) and a label per node, 32-bit or, with
// --u64, 64-bit, or with --by-degree labels by ascending degree; relabels every stored edge, then
// sorts, deduplicates and writes the pairs in oriented form.
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/degree_order.h"
#include "commands/commands.h"
#include "flag_options.h"
#include "flags.h"
#include "graph/build_from_pairs.h"
#include "graph/pair_buffer.h"
#include "graph/relabel.h"
#include "graph/wide_labels.h"
#include "io/data_folder.h"
#include "io/mapped_file.h"
#include "io/output_file.h"
#include "io/progress.h"

namespace {

std::string permutation;   // file of labels, perm[i] for node i
bool wide_labels = false;  // the file holds uint64_t labels (a degeneracy folder's inverse order)
bool by_degree = false;    // labels by ascending degree instead of a file
std::string save_permutation;  // with by_degree: file for the labels used, as uint64_t

// Said once, before any output.
void WarnIfWideLabels(Span<node_t> perm, uint64_t n) {
  if (LooksLikeWideLabels(perm, n))
    std::cerr << "Warning: " << permutation
              << " looks like 64-bit labels (8 bytes a node); use --u64 to read them so\n"
              << std::flush;
}

// Relabels the graph's edges, releases the graph, then builds and writes the new lists.
template <typename Label>
void WriteRelabelled(std::unique_ptr<Graph> graph, Span<Label> perm) {
  PairBuffer pairs;
  const uint64_t max_label = RelabelEdges(*graph, perm, pairs);
  graph.reset();
  // Refuses a label whose node count would not fit, before any output.
  const auto relabelled =
      BuildGraphFromPairs(pairs, false, max_label, "Sorting and cleaning edges");
  Graph::Write(relabelled.get());
}

// Fewer labels than nodes: most often a file made for another graph.
void RefuseShortLabelFile(uint64_t labels, uint64_t nodes) {
  if (labels >= nodes) return;
  throw std::runtime_error(PermutationTooShort(labels, nodes) + "\n" + permutation +
                           ": the file holds a label for " + std::to_string(labels) +
                           " nodes, the graph has " + std::to_string(nodes) +
                           "; name a label file made for this graph" +
                           (wide_labels ? " (4-byte labels are read without --u64)" : ""));
}

template <typename Label>
void PermuteWith(const MemoryMappedFile& file) {
  const Span<Label> perm = file.data<Label>();  // checked before the graph is read
  std::unique_ptr<Graph> graph = Graph::Read(0);
  if constexpr (sizeof(Label) == sizeof(node_t)) WarnIfWideLabels(perm, graph->size());
  RefuseShortLabelFile(perm.size(), graph->size());
  WriteRelabelled(std::move(graph), perm);
}

// The labels file is written last, once the graph is.
void PermuteByDegree() {
  std::unique_ptr<Graph> graph = Graph::Read(0);
  const std::vector<node_t> labels = DegreeOrderLabels(EntryDegrees(*graph));
  ProgressReporter("Ordering by degree").advance(labels.size());
  WriteRelabelled(std::move(graph), Span<node_t>(labels.data(), labels.size()));
  if (save_permutation.empty()) return;
  WriteWidenedArrayFile(save_permutation, Span<node_t>(labels.data(), labels.size()));
}

Commands::Command Permute() {
  permutation.clear();  // options keep their values between runs in one process
  wide_labels = false;
  by_degree = false;
  save_permutation.clear();
  Commands::Command command{
      "permute",
      "Permutes the given graph",
      {flags::TextOption("--permutation,-p", &permutation,
                         "File to read the permutation from (perm[i] is the new label of node i)")
           .Required(),
       flags::FlagOption("--u64", &wide_labels,
                         "The labels are unsigned 64-bit (as rev_degen_order.dat of a degeneracy "
                         "folder)"),
       // Given, it lifts the requirement of a permutation file before the parser checks it.
       flags::FlagOption("--by-degree", &by_degree,
                         "Instead of a file: ids ascending with degree, ties in id order, so that "
                         "every edge is stored at its end of smaller degree (the faster order for "
                         "triangle_counting)")
           .Excludes({"--permutation", "--u64"})
           .Releases({"--permutation"}),
       flags::TextOption("--save-permutation", &save_permutation,
                         "With --by-degree: file to write the labels used to (unsigned 64-bit, one "
                         "per node, as --u64 reads them)")
           .Needs({"--by-degree"})}};
  command.writes_graph = true;
  command.run = []() {
    // The graph, its labels and the ids replace the old files together, once
    // all are written.
    OutputBatch files({flags::output_file, save_permutation, flags::save_ids});
    if (by_degree) {
      PermuteByDegree();
    } else {
      const MemoryMappedFile file(permutation);
      if (wide_labels)
        PermuteWith<uint64_t>(file);
      else
        PermuteWith<node_t>(file);
    }
    files.Commit();
  };
  return command;
}

const bool registered = (Commands::Register(Permute), true);

}  // namespace
