// bin64: the bin layout with 64-bit offsets and a tag of its own
// (formats/csr_layout.h), for graphs beyond 32-bit offsets. Read by mapping
// the file and using its targets in place; each edge once, as the graph's
// lists hold it.
#include "formats/csr_layout.h"
#include "graph/graph.h"

namespace {

std::unique_ptr<Graph> ReadBIN64(int options) {
  if (options & GraphReadOptions::BIDIRECTIONAL) RefuseBothDirections(kBin64Layout);
  return ReadCsrFile(kBin64Layout);
}

void WriteBIN64(const Graph* graph) { WriteCsrFile(*graph, kBin64Layout); }

GraphRegisterFormat register_bin64("bin64", ReadBIN64, WriteBIN64);

}  // namespace
