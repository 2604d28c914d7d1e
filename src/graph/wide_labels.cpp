#include "graph/wide_labels.h"

namespace {
constexpr uint64_t kParallelFrom = uint64_t{1} << 16;  // nodes worth starting the threads for
}  // namespace

bool LooksLikeWideLabels(Span<node_t> labels, uint64_t n) {
  if (n == 0 || labels.size() != 2 * n) return false;
  bool high_halves_zero = true;
#pragma omp parallel for schedule(static) reduction(&& : high_halves_zero) if (n > kParallelFrom)
  for (uint64_t i = 0; i < n; ++i) high_halves_zero = high_halves_zero && labels[2 * i + 1] == 0;
  return high_halves_zero;
}
