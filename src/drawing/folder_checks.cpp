#include "drawing/folder_checks.h"

#include <stdexcept>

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
  for (uint64_t i = 0; i < n; ++i)
    if (ids[i] >= n) ThrowOutOfRange("entry " + std::to_string(i) + " of " + path, ids[i], n);
}

void CheckRecordNodes(const std::string& path, Span<edge_info_t> records, uint64_t n) {
  for (uint64_t i = 0; i < records.size(); ++i) {
    const edge_info_t record = records[i];
    const node_t larger = record.source > record.target ? record.source : record.target;
    if (larger >= n) ThrowOutOfRange("record " + std::to_string(i) + " of " + path, larger, n);
  }
}
