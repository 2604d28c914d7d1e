// components: input in any form, read without BIDIRECTIONAL; union by the smaller root over each
// edge once, at its smaller end (in list order; on 3+ threads list heads first, then the rest).
#include "analysis/components.h"

#include <memory>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/result_lines.h"
#include "flag_options.h"
#include "flags.h"
#include "formats/edge_lines.h"
#include "graph/graph.h"
#include "graph/id_map.h"
#include "io/output_file.h"

namespace {

std::string component_ids;  // text file of every node's component; empty: none written

// Labels in a field as wide as the longest, "Largest component edges:", and a space.
constexpr int kLabelWidth = 25;

void PrintSummary(const ComponentSummary& summary) {
  PrintResultLine("Components:", std::to_string(summary.components), kLabelWidth);
  PrintResultLine("Largest component:", std::to_string(summary.largest), kLabelWidth);
  PrintResultLine("Largest component edges:", std::to_string(summary.largest_edges), kLabelWidth);
  PrintResultLine("Isolated nodes:", std::to_string(summary.isolated), kLabelWidth);
  PrintResultLine("Components with edges:", std::to_string(summary.with_edges), kLabelWidth);
}

// "id component\n" for every node in id order, a tick a line. With --compact
// or --names both columns are original ids or names: the node's, and that of
// the smallest node of its component.
void WriteComponentIds(const std::vector<node_t>& component, const IdMap* ids) {
  ChangeOutputFile output(component_ids);
  const uint64_t longest = ids == nullptr ? kLongestNodeLine : 2 * ids->LongestText() + 2;
  WriteNodeLines("Outputting component ids", component.size(), longest,
                 [&](uint64_t i, TextBuffer& text) {
                   AppendNode(ids, i, text);
                   text.Append(' ');
                   AppendNode(ids, component[i], text);
                   text.Append('\n');
                 });
  output.Close();
}

Commands::Command Components() {
  component_ids.clear();  // options keep their values between runs in one process
  Commands::Command command{
      "components",
      "Finds the connected components",
      {flags::TextOption("--component-ids", &component_ids,
                         "Text file of one line \"id component\" per node, the component named by "
                         "its smallest node (with --compact or --names, both the original ids or "
                         "names)")}};
  command.run = [] {
    // The component ids and the ids replace the old files together, once both are written.
    OutputBatch files({component_ids, flags::save_ids});
    std::unique_ptr<Graph> graph = Graph::Read(0);
    const std::shared_ptr<const IdMap> ids = graph->id_map();
    const std::vector<node_t> component = ComponentIds(*graph);
    const ComponentSummary summary = SummarizeComponents(*graph, component);
    graph.reset();
    PrintSummary(summary);
    if (!component_ids.empty()) WriteComponentIds(component, ids.get());
    files.Commit();
  };
  return command;
}

const bool registered = (Commands::Register(Components), true);

}  // namespace
