/*
 * Throws std::runtime_error when an array is shorter than the node count or an id in it is not
 * below that count; the message is built only once the search has ended.
 */
#include "drawing/folder_checks.h"

#include <stdexcept>

#include "util/first_index_where.h"

namespace {

[[noreturn]] void ThrowOutOfRange(const std::string& where, uint64_t id, uint64_t n) {
  throw std::runtime_error("Node id out of range: " + where + " names node " + std::to_string(id) +
                           ", not below " + std::to_string(n));
}

}  // namespace

void CheckHoldsNodes(const std::string& path, uint64_t entries, uint64_t n) {
  // A longer file passes: 7 entries do for 5 nodes.
  if (entries < n)
    throw std::runtime_error("Data file too short: " + path + " holds " + std::to_string(entries) +
                             " entries for " + std::to_string(n) + " nodes");
}

void CheckNodeIds(const std::string& path, Span<uint64_t> ids, uint64_t n) {
  // The first bad entry, found in parallel; the message names it alone.
  const uint64_t bad = FirstIndexWhere(n, [&](uint64_t i) { return ids[i] >= n; });
  // A result of n means no entry failed, so ids[bad] is read only at a found index.
  if (bad < n) ThrowOutOfRange("entry " + std::to_string(bad) + " of " + path, ids[bad], n);
}

void CheckRecordNodes(const std::string& path, Span<edge_info_t> records, uint64_t n) {
  // Both ends are below n exactly when the larger is: ends 3 and 7 with n = 5 give 7, the id
  // reported.
  const auto larger = [&records](uint64_t i) -> node_t {
    const edge_info_t record = records[i];
    return record.source > record.target ? record.source : record.target;
  };
  const uint64_t bad = FirstIndexWhere(records.size(), [&](uint64_t i) { return larger(i) >= n; });
  if (bad < records.size())
    ThrowOutOfRange("record " + std::to_string(bad) + " of " + path, larger(bad), n);
}
