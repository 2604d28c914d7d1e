// info: input in any form, read without BIDIRECTIONAL; the degrees come from
// each edge once at its smaller end, and the record counts from the reader.
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "analysis/graph_summary.h"
#include "commands/commands.h"
#include "commands/result_lines.h"
#include "graph/graph.h"

namespace {

// 2M / N rounded half up to hundredths, in integers: the same text on every
// machine. 0.00 for no nodes.
std::string AverageDegree(uint64_t nodes, uint64_t edges) {
  const uint64_t hundredths = nodes == 0 ? 0 : (400 * edges + nodes) / (2 * nodes);
  std::ostringstream text;
  text << hundredths / 100 << '.' << std::setw(2) << std::setfill('0') << hundredths % 100;
  return text.str();
}

// Labels in a field as wide as the longest, "Self-loops dropped:", and a space.
constexpr int kLabelWidth = 20;

void PrintInfo() {
  const std::unique_ptr<Graph> graph = Graph::Read(0);
  const GraphSummary summary = SummarizeGraph(*graph);
  PrintResultLine("Nodes:", std::to_string(summary.nodes), kLabelWidth);
  PrintResultLine("Edges:", std::to_string(summary.edges), kLabelWidth);
  PrintResultLine("Isolated nodes:", std::to_string(summary.isolated), kLabelWidth);
  PrintResultLine("Nodes with edges:", std::to_string(summary.with_edges), kLabelWidth);
  PrintResultLine("Max degree:", std::to_string(summary.max_degree), kLabelWidth);
  PrintResultLine("Average degree:", AverageDegree(summary.nodes, summary.edges), kLabelWidth);
  if (const RecordCounts* counts = graph->record_counts()) {
    PrintResultLine("Records:", std::to_string(counts->records), kLabelWidth);
    PrintResultLine("Self-loops dropped:", std::to_string(counts->self_loops), kLabelWidth);
    PrintResultLine("Repeats dropped:", std::to_string(counts->repeats), kLabelWidth);
  }
}

Commands::Command Info() { return {"info", "Prints the size of the graph", {}, PrintInfo}; }

const bool registered = (Commands::Register(Info), true);

}  // namespace
