// permute: input in any form (read without BIDIRECTIONAL) and a label per node, 32-bit or, with
// --u64, 64-bit, or with --by-degree labels by ascending degree; relabels every stored edge, then
// sorts, deduplicates and writes the pairs in oriented form.
#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/degree_order.h"
#include "commands/commands.h"
#include "flag_options.h"
#include "graph/build_from_pairs.h"
#include "graph/node_checks.h"
#include "graph/pair_buffer.h"
#include "io/data_folder.h"
#include "io/mapped_file.h"
#include "io/progress.h"
#include "util/first_error.h"
#include "util/phase.h"

namespace {

std::string permutation;   // file of labels, perm[i] for node i
bool wide_labels = false;  // the file holds uint64_t labels (a degeneracy folder's inverse order)
bool by_degree = false;    // labels by ascending degree instead of a file
std::string save_permutation;  // with by_degree: file for the labels used, as uint64_t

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

constexpr uint64_t kRangeLength = 1 << 16;  // entries of one parallel step

// Every stored edge with its ends relabelled, smaller label first, at the
// place of its entry; returns the largest label used. Ranges of entries run
// in parallel; a failure is that of the first failing range, the entries
// before it counted, as in one loop over the lists.
template <typename Label>
uint64_t RelabelEdges(const Graph& graph, Span<Label> perm, PairBuffer& pairs) {
  const ScopedPhase phase("relabelling edges");
  const node_t n = graph.size();
  if (perm.size() < n)
    throw std::runtime_error("Permutation too short: " + std::to_string(perm.size()) +
                             " labels for " + std::to_string(n) + " nodes");
  pairs.reserve(graph.edges());
  ProgressReporter progress("Creating new edges");
  if (n == 0) return 0;
  const edge_t* offsets = graph.offset_data().data();
  const node_t* targets = graph.edge_data().data();
  const uint64_t first = offsets[0], end = offsets[n];
  PairBuffer::Pair* const out = pairs.append_uninitialized(end - first);
  const uint64_t ranges = (end - first + kRangeLength - 1) / kRangeLength;
  std::vector<uint64_t> done(ranges);  // the entries each range relabelled
  FirstError error;
  uint64_t max_label = 0;
#pragma omp parallel for schedule(dynamic, 1) reduction(max : max_label) if (ranges > 1)
  for (uint64_t r = 0; r < ranges; ++r) {
    const uint64_t begin = first + r * kRangeLength, stop = std::min(end, begin + kRangeLength);
    error.Run(r, [&] {
      uint64_t k = begin;
      try {
        uint64_t i = std::upper_bound(offsets, offsets + n + 1, begin) - offsets - 1;
        node_t a = LabelOf(perm, i);
        for (; k < stop; ++k) {
          if (k >= offsets[i + 1]) {  // the next list that is not empty
            while (k >= offsets[i + 1]) ++i;
            a = LabelOf(perm, i);
          }
          const node_t x = targets[k];
          CheckNeighbour(i, x, n);
          const node_t b = LabelOf(perm, x);
          out[k - first] = {a < b ? a : b, a < b ? b : a};
          if ((a < b ? b : a) > max_label) max_label = a < b ? b : a;
        }
      } catch (...) {
        done[r] = k - begin;
        throw;
      }
      done[r] = stop - begin;
    });
  }
  for (uint64_t r = 0; r < ranges; ++r) {
    progress.advance(done[r]);
    if (done[r] < std::min(end - first - r * kRangeLength, kRangeLength)) error.Rethrow();
  }
  return max_label;
}

// A file of 64-bit labels read as 32-bit ones gives node 2i the low half of
// label i and node 2i + 1 its high half, 0: a defined result, but hardly the
// one meant. Said once, before any output.
void WarnIfWideLabels(Span<node_t> perm, uint64_t n) {
  if (n == 0 || perm.size() != 2 * n) return;
  bool high_halves_zero = true;
#pragma omp parallel for schedule(static) reduction(&& : high_halves_zero) if (n > kRangeLength)
  for (uint64_t i = 0; i < n; ++i) high_halves_zero = high_halves_zero && perm[2 * i + 1] == 0;
  if (high_halves_zero)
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

template <typename Label>
void PermuteWith(const MemoryMappedFile& file) {
  const Span<Label> perm = file.data<Label>();  // checked before the graph is read
  std::unique_ptr<Graph> graph = Graph::Read(0);
  if constexpr (sizeof(Label) == sizeof(node_t)) WarnIfWideLabels(perm, graph->size());
  WriteRelabelled(std::move(graph), perm);
}

// The labels file is written last, once the graph is: a refused run leaves it alone.
void PermuteByDegree() {
  std::unique_ptr<Graph> graph = Graph::Read(0);
  const std::vector<node_t> labels = DegreeOrderLabels(EntryDegrees(*graph));
  ProgressReporter("Ordering by degree").advance(labels.size());
  WriteRelabelled(std::move(graph), Span<node_t>(labels.data(), labels.size()));
  if (save_permutation.empty()) return;
  const std::vector<uint64_t> wide(labels.begin(), labels.end());
  WriteArrayFile(save_permutation, wide.data(), wide.size() * sizeof(uint64_t));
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
  command.run = []() {
    if (by_degree) return PermuteByDegree();
    const MemoryMappedFile file(permutation);
    if (wide_labels)
      PermuteWith<uint64_t>(file);
    else
      PermuteWith<node_t>(file);
  };
  return command;
}

const bool registered = (Commands::Register(Permute), true);

}  // namespace
