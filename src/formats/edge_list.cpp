#include "formats/edge_list.h"

#include <algorithm>
#include <memory>
#include <string>

#include "flags.h"
#include "formats/edge_lines.h"
#include "graph/compact_ids.h"
#include "graph/id_map.h"
#include "graph/node_checks.h"
#include "records/header_line.h"
#include "records/line_syntax.h"
#include "records/name_syntax.h"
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

void EdgeListBuilder::AddPairListRecords(GraphInput& input, int width, uint64_t chunk_bytes) {
  compact_ = flags::compact && !flags::names;  // names are numbered already
  rule_.keep_self_loops = compact_;
  if (!flags::LineMode()) {
    AddTextRecords(input, width, chunk_bytes);
    return;
  }
  const uint64_t header_lines = flags::header ? SkipHeaderLine(input) : 0;
  if (flags::names) {
    names_.emplace();
    AddRecords(input, NameSyntax(width, *names_, header_lines, input.name()), chunk_bytes);
  } else {
    AddRecords(input, LineSyntax(width, input.name(), header_lines), chunk_bytes);
  }
}

void EdgeListBuilder::EndReading() {
  if (!reading_) return;
  kept_ = reading_->count();
  reading_.reset();
}

std::unique_ptr<Graph> EdgeListBuilder::Build() {
  EndReading();
  std::shared_ptr<const IdMap> ids;
  if (names_) {
    ids = names_->TakeIdMap();
    names_.reset();
  } else if (compact_) {
    const uint64_t largest = std::max(tally_.max_id, tally_.max_loop);
    ids = std::make_shared<const IdMap>(
        IdMap::OfNumbers(CompactIds(pairs_, largest, tally_.loops_stored != 0)));
  }
  if (ids) nodes_ = ids->size();
  const uint64_t self_loops = tally_.self_loops;
  std::unique_ptr<InMemoryGraph> graph =
      nodes_ ? BuildGraphOfNodes(pairs_, bidirectional_, *nodes_, "Cleaning adj lists")
             : BuildGraphFromPairs(pairs_, bidirectional_, tally_.max_id, "Cleaning adj lists");
  // Counted by the reading progress: the pair list may have been compacted.
  const uint64_t edges = bidirectional_ ? graph->edges() / 2 : graph->edges();
  graph->record_counts_ = RecordCounts{kept_ + self_loops, self_loops, kept_ - edges};
  graph->id_map_ = ids;
  if (!flags::save_ids.empty()) WriteIdLines(flags::save_ids, graph->size(), ids.get());
  return graph;
}
