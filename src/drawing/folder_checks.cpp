#include "drawing/folder_checks.h"

#include <stdexcept>

namespace {

constexpr uint64_t kParallelFrom = 1 << 16;  // entries worth starting the threads for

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
  // The first bad entry, found in parallel; the message names it alone.
  uint64_t bad = n;
#pragma omp parallel for schedule(static) reduction(min : bad) if (n > kParallelFrom)
  for (uint64_t i = 0; i < n; ++i)
    if (ids[i] >= n && i < bad) bad = i;
  if (bad < n) ThrowOutOfRange("entry " + std::to_string(bad) + " of " + path, ids[bad], n);
}

void CheckRecordNodes(const std::string& path, Span<edge_info_t> records, uint64_t n) {
  const auto larger = [&records](uint64_t i) -> node_t {
    const edge_info_t record = records[i];
    return record.source > record.target ? record.source : record.target;
  };
  uint64_t bad = records.size();
#pragma omp parallel for schedule(static) reduction(min : bad) if (records.size() > kParallelFrom)
  for (uint64_t i = 0; i < records.size(); ++i)
    if (larger(i) >= n && i < bad) bad = i;
  if (bad < records.size())
    ThrowOutOfRange("record " + std::to_string(bad) + " of " + path, larger(bad), n);
}
