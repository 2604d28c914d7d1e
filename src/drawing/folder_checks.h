#pragma once
// Checks that a data folder fits the node count it is used with, so that no
// per-node array is read or indexed past its end. Each failure names the
// file and the first offending entry, found on the threads.
#include <cstdint>
#include <string>

#include "drawing/edge_info.h"
#include "util/span.h"

// "Data file too short: <path> holds 3 entries for 5 nodes"
void CheckHoldsNodes(const std::string& path, uint64_t entries, uint64_t n);

// Every id of ids[0, n) must be below n (the file is known to hold n).
void CheckNodeIds(const std::string& path, Span<uint64_t> ids, uint64_t n);

// Both ends of every record must be below n.
void CheckRecordNodes(const std::string& path, Span<edge_info_t> records, uint64_t n);
