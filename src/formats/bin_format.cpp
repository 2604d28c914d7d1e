// bin: tag, node count N, N + 1 32-bit offsets and the targets, raw
// little-endian words (formats/csr_layout.h). Read by mapping the file and
// using its targets in place; each edge once, as the graph's lists hold it.
#include "formats/csr_layout.h"
#include "graph/graph.h"

namespace {

std::unique_ptr<Graph> ReadBIN(int options) {
  if (options & GraphReadOptions::BIDIRECTIONAL) RefuseBothDirections(kBinLayout);
  return ReadCsrFile(kBinLayout);
}

void WriteBIN(const Graph* graph) { WriteCsrFile(*graph, kBinLayout); }

GraphRegisterFormat register_bin("bin", ReadBIN, WriteBIN);

}  // namespace
