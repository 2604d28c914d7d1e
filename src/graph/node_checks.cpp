/*
 * Words the refusals of bad ids and lists: the one for an id too large is thrown here, the other
 * two are returned as text for the caller to use.
 */
#include "graph/node_checks.h"

#include "flags.h"

void ThrowNodeIdTooLarge(uint64_t id) {
  throw std::runtime_error("Node id too large: " + std::to_string(id) + " (ids must be at most " +
                           std::to_string(kMaxNodeId) + ")");
}

std::string NotStrictlyAscending(uint64_t node) {
  return "Adjacency list of node " + std::to_string(node) + " is not strictly ascending";
}

std::string NotBelowSize(uint64_t id, uint64_t size) {
  // The input is named from the global flag, and an empty one is reported as standard input.
  const std::string input = flags::input_file.empty() ? "standard input" : flags::input_file;
  return std::to_string(id) + " < " + std::to_string(size) + ": i < size()\n" + input +
         ": a list names node " + std::to_string(id) + ", but the graph has " +
         std::to_string(size) +
         " nodes; the file is damaged, write it again from the graph's source";
}
