#include "formats/edge_list.h"

#include <algorithm>
#include <stdexcept>

#include "graph/graph.h"
#include "io/input.h"

void ThrowNodeIdTooLarge(uint64_t id) {
  throw std::runtime_error("Node id too large: " + std::to_string(id) +
                           " (ids must be at most " + std::to_string(kMaxNodeId) + ")");
}

uint64_t CapByInputSize(uint64_t records) {
  constexpr uint64_t kRecordsOfUnknownInput = uint64_t{1} << 20;
  const uint64_t bound = InputSizeBound();
  // The last record may lack its line end: 4n - 1 bytes hold n records.
  const uint64_t most = bound == 0 ? kRecordsOfUnknownInput : (bound + 1) / 4;
  return std::min(records, most);
}

void SortAndDeduplicate(EdgeList& pairs, const std::string& progress_name) {
  ProgressReporter progress(progress_name);
  std::sort(pairs.begin(), pairs.end());
  progress.tick();
  // Compacted in place; a shrink would copy the whole list once more.
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  progress.tick();
}

EdgeListBuilder::EdgeListBuilder(int options)
    : bidirectional_((options & GraphReadOptions::BIDIRECTIONAL) != 0) {
  reading_.emplace("Reading edges");
}

void EdgeListBuilder::Reserve(uint64_t records) {
  pairs_.reserve(bidirectional_ ? 2 * records : records);
}

std::unique_ptr<Graph> EdgeListBuilder::Build() {
  EndReading();
  SortAndDeduplicate(pairs_, "Cleaning adj lists");
  auto graph = std::make_unique<InMemoryGraph>(std::move(pairs_));
  EdgeList().swap(pairs_);
  return graph;
}
