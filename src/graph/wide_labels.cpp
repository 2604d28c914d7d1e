/*
 * Checks the length before the odd entries, so no index passes the end.
 */
#include "graph/wide_labels.h"

#include "util/first_index_where.h"

bool LooksLikeWideLabels(Span<node_t> labels, uint64_t n) {
  if (n == 0 || labels.size() != 2 * n) return false;
  return FirstIndexWhere(n, [&](uint64_t i) { return labels[2 * i + 1] != 0; }) == n;
}
