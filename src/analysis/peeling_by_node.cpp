#include "analysis/peeling_by_node.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "graph/node_checks.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/span.h"

// Distinct targets: each thread writes its own elements.
std::vector<node_t> CoreNumbersOfNodes(const DegeneracyOrder& peeling) {
  const uint64_t n = peeling.order.size();
  std::vector<node_t> cores(n);
#pragma omp parallel for schedule(static) num_threads(ThreadsFor(n, grain::kScatterItems))
  for (uint64_t k = 0; k < n; ++k) cores[peeling.order[k]] = peeling.core_values[k];
  return cores;
}

// The range check comes first, so that the scatter writes nothing out of
// bounds and the entry refused is the one a single loop would meet first.
std::vector<node_t> InverseOrder(const std::vector<node_t>& order) {
  const uint64_t n = order.size();
  const uint64_t bad = FirstEntryNotBelow(Span<node_t>(order.data(), n), n);
  if (bad != n) throw std::runtime_error(std::to_string(order[bad]) + ": pp.first[i] < g->size()");
  std::vector<node_t> inverse(n);
#pragma omp parallel for schedule(static) num_threads(ThreadsFor(n, grain::kScatterItems))
  for (uint64_t i = 0; i < n; ++i) inverse[order[i]] = static_cast<node_t>(i);
  return inverse;
}
