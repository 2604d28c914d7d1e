// clustering: input in oriented form, as triangle_counting; the triangles of every node from its
// block merges, each triangle credited to its three corners, over the undirected degrees.
#include "analysis/clustering.h"

#include <memory>
#include <string>
#include <vector>

#include "analysis/degree_order.h"
#include "analysis/triangle_count.h"
#include "commands/commands.h"
#include "commands/result_lines.h"
#include "flag_options.h"
#include "flags.h"
#include "formats/edge_lines.h"
#include "graph/graph.h"
#include "graph/id_map.h"
#include "io/decimal_fraction.h"
#include "io/output_file.h"
#include "util/phase.h"

namespace {

std::string per_node;  // text file of every node's degree, triangles and coefficient; empty: none

// Labels in a field as wide as the longest, "Average clustering:", and a space.
constexpr int kLabelWidth = 20;

// "id degree triangles coefficient\n" for every node in id order, the id its
// original id or name after --compact or --names; chunks of nodes formatted
// on every thread, written in order, a tick a node.
void WritePerNode(const std::vector<node_t>& degrees, const std::vector<uint64_t>& triangles,
                  const IdMap* ids) {
  ChangeOutputFile output(per_node);
  const uint64_t longest = (ids == nullptr ? kMostDecimalDigits : ids->LongestText()) + 12 +
                           kMostDecimalDigits + 2 + kLongestFraction;
  WriteNodeLines(
      "Outputting clustering", degrees.size(), longest, [&](uint64_t i, TextBuffer& text) {
        AppendNode(ids, i, text);
        text.Append(' ');
        text.Append(uint64_t{degrees[i]});
        text.Append(' ');
        text.Append(triangles[i]);
        text.Append(' ');
        char coefficient[kLongestFraction];
        text.Append(coefficient, FormatFraction(triangles[i], WedgesAt(degrees[i]), coefficient));
        text.Append('\n');
      });
  output.Close();
}

void PrintClustering() {
  // The per-node file and the ids replace the old files together, once both
  // are written.
  OutputBatch files({per_node, flags::save_ids});
  std::unique_ptr<Graph> graph = Graph::Read(0);
  const std::shared_ptr<const IdMap> ids = graph->id_map();
  // The count refuses lists that are not in oriented form; in that form every
  // edge is in the list of one end only, so a node's entries and the entries
  // naming it are its undirected degree.
  const std::vector<uint64_t> triangles = CountTrianglesOfNodes(*graph);
  const std::vector<node_t> degrees = EntryDegrees(*graph);
  graph.reset();
  const ClusteringSums sums = SumClustering(degrees, triangles);
  PrintResultLine("Triangles:", std::to_string(sums.triangles), kLabelWidth);
  PrintResultLine("Wedges:", std::to_string(sums.wedges), kLabelWidth);
  PrintResultLine("Transitivity:", FractionText(3 * uint64_t{sums.triangles}, sums.wedges),
                  kLabelWidth);
  PrintResultLine("Average clustering:",
                  FractionText(sums.coefficients, sums.nodes * kCoefficientOne), kLabelWidth);
  if (!per_node.empty()) WritePerNode(degrees, triangles, ids.get());
  files.Commit();
}

Commands::Command Clustering() {
  per_node.clear();  // options keep their values between runs in one process
  return {"clustering",
          "Computes the transitivity and the average clustering coefficient",
          {flags::TextOption("--per-node", &per_node,
                             "Text file of one line \"id degree triangles coefficient\" per node, "
                             "its local clustering coefficient with 9 decimals (with --compact or "
                             "--names, the original id or name)")},
          PrintClustering};
}

const bool registered = (Commands::Register(Clustering), true);

}  // namespace
