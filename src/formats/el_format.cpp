// el: one undirected edge per line, "smaller larger\n". Read as a stream of
// numbers taken two at a time; any non-digit byte separates numbers. With
// --lines, --header or --names, read by the line rule (records/line_records.h,
// records/name_records.h).
#include "flags.h"
#include "formats/comment_warning.h"
#include "formats/edge_lines.h"
#include "formats/edge_list.h"
#include "formats/shape_warning.h"
#include "io/input.h"
#include "io/output.h"

namespace {

std::unique_ptr<Graph> ReadEL(int options) {
  auto input = SetupGraphInput();
  EdgeListBuilder builder(options);
  if (!flags::LineMode()) {
    WarnIfInputStartsWithComment(true);
    WarnIfShapeMisfits(input, TextLayout::kEl);
  }
  builder.AddPairListRecords(input, 2);
  return builder.Build();
}

void WriteEL(const Graph* graph) {
  CheckTargetsInRange(*graph);
  ChangeOutputFile output(flags::output_file);
  WriteEdgeLines(*graph);
  output.Close();
}

GraphRegisterFormat register_el("el", ReadEL, WriteEL, GraphRegisterFormat::kReadsLines);

}  // namespace
