// info: input in any form, read without BIDIRECTIONAL; the degrees come from
// each edge once at its smaller end, and the record counts from the reader.
// Compressed and archived input gets a line on what was read.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/graph_summary.h"
#include "commands/commands.h"
#include "commands/result_lines.h"
#include "flag_options.h"
#include "flags.h"
#include "graph/graph.h"
#include "io/decimal_fraction.h"
#include "io/input.h"
#include "io/output.h"
#include "io/output_file.h"

namespace {

std::string degree_histogram;  // text file of "degree count" lines; empty: none written

// Labels in a field as wide as the longest, "Self-loops dropped:", and a space.
constexpr int kLabelWidth = 20;

// "gzip, 110.3 MB → 233.0 MB", "tar.bz2 member a/out.a, 12.0 MB → 80.1 MB":
// the bytes read from the file, then those of the graph's text, in units of
// 10^6 bytes.
std::string InputText(const InputRead& read) {
  const auto megabytes = [](uint64_t bytes) { return FractionText(bytes, 1000000, 1) + " MB"; };
  return read.kind + (read.member.empty() ? "" : " member " + read.member) + ", " +
         megabytes(read.file_bytes) + " \u2192 " + megabytes(read.graph_bytes);
}

// "degree count\n" for every degree some node has, ascending.
void WriteDegreeHistogram(const std::vector<uint64_t>& degree_counts) {
  ChangeOutputFile output(degree_histogram);
  for (uint64_t degree = 0; degree < degree_counts.size(); ++degree)
    if (degree_counts[degree] > 0) write(degree, ' ', degree_counts[degree], '\n');
  output.Close();
}

void PrintInfo() {
  // The histogram and the ids replace the old files together, once both are written.
  OutputBatch files({degree_histogram, flags::save_ids});
  ForgetLastInputRead();
  const std::unique_ptr<Graph> graph = Graph::Read(0);
  const InputRead input = LastInputRead();
  const GraphSummary summary = SummarizeGraph(*graph, !degree_histogram.empty());
  const uint64_t n = summary.nodes;
  PrintResultLine("Nodes:", std::to_string(n), kLabelWidth);
  PrintResultLine("Edges:", std::to_string(summary.edges), kLabelWidth);
  PrintResultLine("Isolated nodes:", std::to_string(summary.isolated), kLabelWidth);
  PrintResultLine("Nodes with edges:", std::to_string(summary.with_edges), kLabelWidth);
  PrintResultLine("Max degree:", std::to_string(summary.max_degree), kLabelWidth);
  // 2M / N and 2M / (N (N - 1)), in integers: the same digits on every machine.
  const unsigned __int128 ends = 2 * static_cast<unsigned __int128>(summary.edges);
  PrintResultLine("Average degree:", FractionText(ends, n, 2), kLabelWidth);
  PrintResultLine(
      "Density:", FractionText(ends, n < 2 ? 0 : static_cast<unsigned __int128>(n) * (n - 1)),
      kLabelWidth);
  if (const RecordCounts* counts = graph->record_counts()) {
    PrintResultLine("Records:", std::to_string(counts->records), kLabelWidth);
    PrintResultLine("Self-loops dropped:", std::to_string(counts->self_loops), kLabelWidth);
    PrintResultLine("Repeats dropped:", std::to_string(counts->repeats), kLabelWidth);
  }
  if (!input.kind.empty()) PrintResultLine("Input:", InputText(input), kLabelWidth);
  if (!degree_histogram.empty()) WriteDegreeHistogram(summary.degree_counts);
  files.Commit();
}

Commands::Command Info() {
  degree_histogram.clear();  // options keep their values between runs in one process
  return {"info",
          "Prints the size of the graph",
          {flags::TextOption("--degree-histogram", &degree_histogram,
                             "Text file of one line \"degree count\" for every degree some node "
                             "has, ascending: how many nodes have it")},
          PrintInfo};
}

const bool registered = (Commands::Register(Info), true);

}  // namespace
