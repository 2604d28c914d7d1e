// mtx: a Matrix Market coordinate file. The banner, comment lines, the size
// line "rows columns entries", then one entry "i j [values]" a line, 1-based;
// read as an undirected graph of `rows` nodes, whatever the field and the
// symmetry. The entry lines go through the reading engine (formats/mtx_entries.h):
// a mapped input in chunks of lines on every thread, other input line by line
// as it is read or decompressed. Written as a pattern
// symmetric matrix: the lower triangle, one line per edge, larger id first.
#include <string>

#include "flags.h"
#include "formats/edge_lines.h"
#include "formats/edge_list.h"
#include "formats/list_chunks.h"
#include "formats/mtx_entries.h"
#include "formats/mtx_lines.h"
#include "io/input.h"
#include "io/ordered_output.h"
#include "io/output.h"

namespace {

// The header line by line, then the entry lines through the reading engine.
std::unique_ptr<Graph> ReadMTX(int options) {
  auto input = SetupGraphInput();
  MtxHeader header(input.name());
  std::string line;
  bool complete = false;
  while (!complete && input.ReadLine(line)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    complete = header.Take(bytes, bytes + line.size());
  }
  header.CheckComplete();
  EdgeListBuilder builder(options);
  builder.SetNodeCount(header.size().rows);
  builder.Reserve(CapByInputSize(input, header.size().entries));
  builder.AddRecords(input, MtxEntrySyntax(header.size(), header.lines(), input.name()));
  return builder.Build();
}

// Every edge once as "larger smaller\n", 1-based, in the order of the
// lists; chunks formatted on every thread and written in order.
void WriteMTX(const Graph* graph) {
  CheckTargetsInRange(*graph);
  ChangeOutputFile output(flags::output_file);
  const uint64_t n = graph->size();
  const uint64_t edges = CountEdgesOnce(*graph);
  write(std::string("%%MatrixMarket matrix coordinate pattern symmetric\n"));
  write(n, ' ', n, ' ', edges, '\n');
  ProgressReporter progress("Outputting edges");
  const ListChunks chunks(*graph, kChunkTextBytes / kLongestEdgeLine);
  WriteChunksInOrder(chunks.count(), kChunkTextBytes, 1, progress,
                     [&](uint64_t c, TextBuffer& text) {
                       uint64_t lines = 0;
                       chunks.ForEachEdgeOnce(c, [&](uint64_t i, node_t v) {
                         text.Append(uint64_t{v} + 1);
                         text.Append(' ');
                         text.Append(i + 1);
                         text.Append('\n');
                         ++lines;
                       });
                       return lines;
                     });
  output.Close();
}

GraphRegisterFormat register_mtx("mtx", ReadMTX, WriteMTX);

}  // namespace
