// subgraph: input in any form (read without BIDIRECTIONAL); the kept nodes of one selection (core
// number at least K, peeled at K over both directions of every edge; the largest
// component; or a file of ids), then the subgraph they induce, renumbered in ascending old id.
#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/components.h"
#include "analysis/k_core.h"
#include "commands/commands.h"
#include "flag_options.h"
#include "flags.h"
#include "formats/edge_lines.h"
#include "formats/node_list.h"
#include "graph/both_directions.h"
#include "graph/graph.h"
#include "graph/id_map.h"
#include "graph/induced_subgraph.h"
#include "io/output_file.h"
#include "io/progress.h"

namespace {

// --k-core's value until it is given: no core number reaches it.
constexpr uint64_t kNoCore = UINT64_MAX;

uint64_t k_core = kNoCore;
bool largest_component = false;
std::string nodes_file;  // --nodes
std::string save_ids;    // the old id (or original id or name) of every new node

void RefuseUnlessOneSelection() {
  const int given = (k_core != kNoCore) + largest_component + !nodes_file.empty();
  if (given == 1) return;
  throw std::runtime_error(
      "subgraph takes exactly one selection of nodes: --k-core K, --largest-component or --nodes "
      "FILE (" +
      std::to_string(given) + " given)");
}

// The nodes of core number at least k_core, peeled at that threshold alone
// over the lists of both ends of every edge, with the progress lines of the
// core numbers; an empty set, with a warning, beyond the degeneracy, which
// only then is sought. Lists with each edge at its smaller end in ascending
// order (`oriented`: what the readers and this tool's bin files hold) gain the
// other end's beside them by a scatter, and the subgraph is taken from them as
// they are; other lists that are not symmetric are replaced by the sorted
// lists of both ends, from which the subgraph is taken.
std::vector<uint8_t> KCoreNodes(std::unique_ptr<Graph>& graph, bool oriented) {
  std::unique_ptr<Graph> both;
  if (oriented) {
    both = ListsBothWays(*graph);
    ProgressReporter("Listing both directions").advance(both->edges());
  } else if (!graph->ListsAreSymmetric()) {
    graph = SortedListsBothWays(*graph);
  }
  const Graph& lists = both ? *both : *graph;
  std::vector<uint8_t> keep;
  {
    ProgressReporter progress("Degeneracy order");
    keep = KCoreMembers(lists, k_core, &progress);
  }
  if (k_core != 0 && std::find(keep.begin(), keep.end(), uint8_t{1}) == keep.end())
    std::cerr << "Warning: --k-core " << k_core << " is beyond the degeneracy of the graph ("
              << DegeneracyBelow(lists, k_core) << "); the subgraph has no nodes\n"
              << std::flush;
  return keep;
}

// The nodes of the largest component, of the smallest component id among equals.
std::vector<uint8_t> LargestComponentNodes(const Graph& graph) {
  const std::vector<node_t> components = ComponentIds(graph);
  const uint64_t n = components.size();
  std::vector<node_t> sizes(n, 0);
  for (const node_t c : components) ++sizes[c];
  const node_t largest =
      static_cast<node_t>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
  std::vector<uint8_t> keep(n);
  for (uint64_t i = 0; i < n; ++i) keep[i] = components[i] == largest;
  return keep;
}

// Line j: the old id of new node j, or its original id or name.
void WriteOldIds(const std::vector<node_t>& old_ids, const IdMap* ids) {
  WriteIdLines(save_ids, Span<node_t>(old_ids.data(), old_ids.size()), ids);
}

void RunSubgraph() {
  RefuseUnlessOneSelection();
  // The graph and the ids replace the old files together, once both are written.
  OutputBatch files({flags::output_file, save_ids, flags::save_ids});
  std::unique_ptr<Graph> graph = Graph::Read(0);
  const std::shared_ptr<const IdMap> ids = graph->id_map();
  // Oriented lists hold no target beyond the graph: for --k-core, the check of
  // their form is the range check as well, and one pass over the entries less.
  const bool oriented =
      k_core != kNoCore && !graph->ListsAreSymmetric() && ListsAreOrientedAscending(*graph);
  if (!oriented) CheckTargetsInRange(*graph);
  std::vector<uint8_t> keep;
  if (k_core != kNoCore)
    keep = KCoreNodes(graph, oriented);
  else if (largest_component)
    keep = LargestComponentNodes(*graph);
  else
    keep = ReadNodeList(nodes_file, graph->size());
  InducedSubgraph subgraph = BuildInducedSubgraph(*graph, keep);
  graph.reset();
  Graph::Write(subgraph.graph.get());
  if (!save_ids.empty()) WriteOldIds(subgraph.old_ids, ids.get());
  files.Commit();
}

Commands::Command Subgraph() {
  k_core = kNoCore;  // options keep their values between runs in one process
  largest_component = false;
  nodes_file.clear();
  save_ids.clear();
  Commands::Command command{
      "subgraph",
      "Writes the subgraph induced by a set of nodes, renumbered in ascending id",
      {flags::UintOption("--k-core", &k_core,
                         "Keep the nodes of core number at least K (the K-core)"),
       flags::FlagOption("--largest-component", &largest_component,
                         "Keep the nodes of the largest connected component (of the "
                         "smallest node among equals)"),
       flags::TextOption("--nodes", &nodes_file,
                         "Keep the nodes of the ids in this file (decimal, separated by "
                         "white space)"),
       flags::TextOption("--save-ids", &save_ids,
                         "File of one line per node of the subgraph: its id in the input (with "
                         "--compact or --names, its original id or name)")},
      RunSubgraph};
  command.writes_graph = true;
  return command;
}

const bool registered = (Commands::Register(Subgraph), true);

}  // namespace
