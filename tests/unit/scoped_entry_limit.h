#pragma once
// The test-only lower limit of the entries that 32-bit offsets keep
// (SetEntryLimitForTesting), for the length of one scope: small graphs then
// take the paths of 64-bit offsets. 2^32 - 1 is restored at its end.
#include <cstdint>

#include "graph/graph.h"

class ScopedEntryLimit {
 public:
  explicit ScopedEntryLimit(uint64_t entries) { SetEntryLimitForTesting(entries); }
  ~ScopedEntryLimit() { SetEntryLimitForTesting(0); }
  ScopedEntryLimit(const ScopedEntryLimit&) = delete;
  ScopedEntryLimit& operator=(const ScopedEntryLimit&) = delete;
};
