#include "graph/memory_limit.h"

#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {
uint64_t MemoryBytes() {
#ifdef SGRAPH_MEMORY_LIMIT_BYTES
  return SGRAPH_MEMORY_LIMIT_BYTES;  // instrumented builds run under a smaller limit
#else
  const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  return pages > 0 && page_size > 0 ? uint64_t(pages) * uint64_t(page_size) : UINT64_MAX;
#endif
}
}  // namespace

void CheckNodeArraysFit(uint64_t nodes, uint64_t bytes_per_node) {
  const uint64_t memory = MemoryBytes();
  if (nodes <= memory / bytes_per_node) return;
  const std::string bytes = nodes > UINT64_MAX / bytes_per_node
                                ? "over " + std::to_string(UINT64_MAX)
                                : std::to_string(nodes * bytes_per_node);
  throw std::runtime_error("A graph of " + std::to_string(nodes) + " nodes needs " + bytes +
                           " bytes for its node arrays, more than the " + std::to_string(memory) +
                           " bytes of memory here");
}
