// tsv: every undirected edge as two lines, "i\tv\t1\n" and "v\ti\t1\n". Read as
// numbers taken three at a time; the third, a weight, is ignored. With
// --lines, --header or --names, read by the line rule (records/line_records.h,
// records/name_records.h), where the weight may be any number.
#include "flags.h"
#include "formats/comment_warning.h"
#include "formats/edge_lines.h"
#include "formats/edge_list.h"
#include "formats/list_chunks.h"
#include "formats/shape_warning.h"
#include "io/input.h"
#include "io/ordered_output.h"
#include "io/output.h"

namespace {

std::unique_ptr<Graph> ReadTSV(int options) {
  auto input = SetupGraphInput();
  EdgeListBuilder builder(options);
  if (!flags::LineMode()) {
    WarnIfInputStartsWithComment(true);
    WarnIfShapeMisfits(input, TextLayout::kTsv);
  }
  builder.AddPairListRecords(input, 3);
  return builder.Build();
}

// "4294967294\t4294967295\t1\n" and its mirror: both ends at their longest.
constexpr uint64_t kLongestEdgeText = 48;

void AppendTsvLine(TextBuffer& text, uint64_t from, uint64_t to) {
  text.Append(from);
  text.Append('\t');
  text.Append(to);
  text.Append('\t');
  text.Append('1');
  text.Append('\n');
}

// Two lines a tick; chunks of the lists formatted on every thread, written in order.
void WriteTSV(const Graph* graph) {
  CheckTargetsInRange(*graph);
  ChangeOutputFile output(flags::output_file);
  ProgressReporter progress("Outputting edges");
  const ListChunks chunks(*graph, kChunkTextBytes / kLongestEdgeText);
  WriteChunksInOrder(chunks.count(), kChunkTextBytes, 2, progress,
                     [&](uint64_t c, TextBuffer& text) {
                       uint64_t edges = 0;
                       chunks.ForEachEdgeOnce(c, [&](uint64_t i, node_t v) {
                         AppendTsvLine(text, i, v);
                         AppendTsvLine(text, v, i);
                         ++edges;
                       });
                       return edges;
                     });
  output.Close();
}

GraphRegisterFormat register_tsv("tsv", ReadTSV, WriteTSV, GraphRegisterFormat::kReadsLines);

}  // namespace
