#include "formats/edge_list.h"

#include <algorithm>

#include "io/input.h"

uint64_t CapByInputSize(uint64_t records) {
  constexpr uint64_t kRecordsOfUnknownInput = uint64_t{1} << 20;
  const uint64_t bound = InputSizeBound();
  // The last record may lack its line end: 4n - 1 bytes hold n records.
  const uint64_t most = bound == 0 ? kRecordsOfUnknownInput : (bound + 1) / 4;
  return std::min(records, most);
}

EdgeListBuilder::EdgeListBuilder(int options)
    : bidirectional_((options & GraphReadOptions::BIDIRECTIONAL) != 0) {
  reading_.emplace("Reading edges");
}

void EdgeListBuilder::Reserve(uint64_t records) { pairs_.reserve(records); }

std::unique_ptr<Graph> EdgeListBuilder::Build() {
  EndReading();
  return BuildGraphFromPairs(pairs_, bidirectional_, max_id_, "Cleaning adj lists");
}
