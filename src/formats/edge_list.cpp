#include "formats/edge_list.h"

#include <algorithm>

#include "graph/node_checks.h"
#include "records/number_syntax.h"
#include "util/phase.h"

uint64_t CapByInputSize(const GraphInput& input, uint64_t records) {
  constexpr uint64_t kRecordsOfUnknownInput = uint64_t{1} << 20;
  const uint64_t bound = input.SizeBound();
  // The last record may lack its line end: 4n - 1 bytes hold n records.
  const uint64_t most = bound == 0 ? kRecordsOfUnknownInput : (bound + 1) / 4;
  return std::min(records, most);
}

EdgeListBuilder::EdgeListBuilder(int options)
    : bidirectional_((options & GraphReadOptions::BIDIRECTIONAL) != 0),
      rule_{kMaxNodeId + 1, [](uint64_t id) { ThrowNodeIdTooLarge(id); }} {
  reading_.emplace("Reading edges");
}

void EdgeListBuilder::Reserve(uint64_t records) { pairs_.reserve_stated(records); }

void EdgeListBuilder::AddTextRecords(GraphInput& input, int width, uint64_t chunk_bytes) {
  const ScopedPhase phase("reading edges");
  AddRecords(input, NumberSyntax(width), chunk_bytes);
}

void EdgeListBuilder::EndReading() {
  if (!reading_) return;
  kept_ = reading_->count();
  reading_.reset();
}

std::unique_ptr<Graph> EdgeListBuilder::Build() {
  EndReading();
  const uint64_t self_loops = tally_.self_loops;
  std::unique_ptr<InMemoryGraph> graph =
      nodes_ ? BuildGraphOfNodes(pairs_, bidirectional_, *nodes_, "Cleaning adj lists")
             : BuildGraphFromPairs(pairs_, bidirectional_, tally_.max_id, "Cleaning adj lists");
  // Counted by the reading progress: the pair list may have been compacted.
  const uint64_t edges = bidirectional_ ? graph->edges() / 2 : graph->edges();
  graph->record_counts_ = RecordCounts{kept_ + self_loops, self_loops, kept_ - edges};
  return graph;
}
