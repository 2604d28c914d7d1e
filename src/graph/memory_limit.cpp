/*
 * Compares a planned need with MemoryForPeak() and throws a runtime_error stating both sizes when
 * it is larger; a need equal to the memory passes.
 */
#include "graph/memory_limit.h"

#include <cstdint>
#include <stdexcept>
#include <string>

void CheckNodeArraysFit(uint64_t nodes, uint64_t bytes_per_node) {
  const uint64_t memory = MemoryForPeak();
  // Dividing instead of multiplying keeps a huge node count from wrapping past 64 bits and
  // passing; bytes_per_node must not be zero.
  if (nodes <= memory / bytes_per_node) return;
  const std::string bytes = nodes > UINT64_MAX / bytes_per_node
                                ? "over " + std::to_string(UINT64_MAX)
                                : std::to_string(nodes * bytes_per_node);
  throw std::runtime_error("A graph of " + std::to_string(nodes) + " nodes needs " + bytes +
                           " bytes for its node arrays, more than the " + std::to_string(memory) +
                           " bytes of memory here");
}

void CheckPeakFits(const std::string& doing, uint64_t nodes, uint64_t bytes) {
  const uint64_t memory = MemoryForPeak();
  if (bytes <= memory) return;
  throw std::runtime_error(
      OutOfMemoryMessage(doing + " of " + std::to_string(nodes) + " nodes", bytes, memory));
}
