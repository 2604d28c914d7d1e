// oly: a header "N M" (nodes, undirected edges), then one edge per line as in
// el. M only sizes the reader's pair list; the graph comes from the edges.
#include <stdexcept>
#include <string>

#include "flags.h"
#include "formats/comment_warning.h"
#include "formats/edge_lines.h"
#include "formats/edge_list.h"
#include "formats/shape_warning.h"
#include "io/input.h"
#include "io/output.h"

namespace {

std::unique_ptr<Graph> ReadOLY(int options) {
  auto input = SetupGraphInput();
  WarnIfInputStartsWithComment(false);
  WarnIfShapeMisfits(input, TextLayout::kOly);
  const uint64_t nodes = nextInt();
  const uint64_t edges = nextInt();
  if (nodes == kEndOfInput || edges == kEndOfInput)
    throw std::runtime_error(
        "Missing oly header: the input must begin with the node count and the edge count");
  if (edges > kMaxEntries)
    throw std::runtime_error("Edge count of the oly header too large: " + std::to_string(edges) +
                             " (a graph holds at most " + std::to_string(kMaxEntries) + " edges)");
  EdgeListBuilder builder(options);
  builder.Reserve(CapByInputSize(input, edges));
  builder.AddTextRecords(input, 2);
  return builder.Build();
}

void WriteOLY(const Graph* graph) {
  CheckTargetsInRange(*graph);
  ChangeOutputFile output(flags::output_file);
  const uint64_t edges = CountEdgesOnce(*graph);
  write(graph->size(), ' ', edges, '\n');
  WriteEdgeLines(*graph);
  output.Close();
}

GraphRegisterFormat register_oly("oly", ReadOLY, WriteOLY);

}  // namespace
