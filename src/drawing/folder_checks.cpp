#include "drawing/folder_checks.h"

#include <stdexcept>

#include "graph/node_checks.h"

namespace {

[[noreturn]] void ThrowOutOfRange(const std::string& where, uint64_t id, uint64_t n) {
  throw std::runtime_error("Node id out of range: " + where + " names node " + std::to_string(id) +
                           ", not below " + std::to_string(n));
}

}  // namespace

void CheckHoldsNodes(const std::string& path, uint64_t entries, uint64_t n) {
  if (entries < n)
    throw std::runtime_error("Data file too short: " + path + " holds " + std::to_string(entries) +
                             " entries for " + std::to_string(n) + " nodes");
}

void CheckNodeIds(const std::string& path, Span<uint64_t> ids, uint64_t n) {
  const uint64_t bad = FirstEntryNotBelow(Span<uint64_t>(ids.data(), n), n);
  if (bad < n) ThrowOutOfRange("entry " + std::to_string(bad) + " of " + path, ids[bad], n);
}

void CheckRecordNodes(const std::string& path, Span<edge_info_t> records, uint64_t n) {
  const auto larger = [&records](uint64_t i) -> node_t {
    const edge_info_t record = records[i];
    return record.source > record.target ? record.source : record.target;
  };
  const uint64_t bad = FirstEntryNotBelow(records.size(), n, larger);
  if (bad < records.size())
    ThrowOutOfRange("record " + std::to_string(bad) + " of " + path, larger(bad), n);
}
