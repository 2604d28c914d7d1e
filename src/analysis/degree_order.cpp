#include "analysis/degree_order.h"

#include <omp.h>

#include <algorithm>
#include <utility>

#include "util/parallel.h"

namespace {

// Fewer items a thread than this do not pay for starting the threads.
constexpr uint64_t kLeastItemsPerThread = uint64_t{1} << 15;
constexpr unsigned kDigitBits = 11;
constexpr uint64_t kDigits = uint64_t{1} << kDigitBits;

unsigned ThreadsFor(uint64_t items) {
  return static_cast<unsigned>(
      std::min<uint64_t>(ThreadCount(), std::max<uint64_t>(1, items / kLeastItemsPerThread)));
}

}  // namespace

std::vector<node_t> EntryDegrees(const Graph& graph) {
  const node_t n = graph.size();
  std::vector<node_t> degrees(n, 0);
  if (n == 0) return degrees;
  const edge_t* const offsets = graph.offset_data().data();
  const node_t* const targets = graph.edge_data().data();
  // A node's count stays below the entries of the graph, so it fits in 32 bits.
  // The increments from other lists are atomic; their sum does not depend on
  // the order.
#pragma omp parallel for num_threads(ThreadsFor(offsets[n] - offsets[0])) schedule(dynamic, 1024)
  for (uint64_t i = 0; i < n; ++i) {
    node_t own = 0;
    for (uint64_t k = offsets[i]; k < offsets[i + 1]; ++k) {
      const node_t x = targets[k];
      if (x >= n) continue;
      ++own;
      if (x == i) continue;
#pragma omp atomic update
      ++degrees[x];
    }
#pragma omp atomic update
    degrees[i] += own;
  }
  return degrees;
}

// Least-significant-digit radix passes over the node ids, keyed by degree:
// each pass is stable, so ties keep the id order the first pass starts from.
// Each thread counts, then scatters, its own slice of the ids; the places
// follow digit by digit, thread by thread, so the order does not depend on
// the split.
std::vector<node_t> DegreeOrderLabels(const std::vector<node_t>& degrees) {
  const uint64_t n = degrees.size();
  const node_t max_degree = n == 0 ? 0 : *std::max_element(degrees.begin(), degrees.end());
  unsigned key_bits = 0;
  while (key_bits < 32 && (uint64_t{max_degree} >> key_bits) != 0) ++key_bits;
  std::vector<node_t> order(n), scratch(n);
  const unsigned threads = ThreadsFor(n);
#pragma omp parallel for num_threads(threads) schedule(static)
  for (uint64_t i = 0; i < n; ++i) order[i] = static_cast<node_t>(i);
  std::vector<uint64_t> places;
  for (unsigned shift = 0; shift < key_bits; shift += kDigitBits) {
#pragma omp parallel num_threads(threads)
    {
      const unsigned team = static_cast<unsigned>(omp_get_num_threads());
      const unsigned t = static_cast<unsigned>(omp_get_thread_num());
#pragma omp single
      places.assign(team * kDigits, 0);
      uint64_t* const mine = places.data() + t * kDigits;
      const uint64_t first = n * t / team, last = n * (t + 1) / team;
      for (uint64_t k = first; k < last; ++k) ++mine[degrees[order[k]] >> shift & (kDigits - 1)];
#pragma omp barrier
#pragma omp single
      {
        uint64_t start = 0;
        for (uint64_t d = 0; d < kDigits; ++d)
          for (unsigned u = 0; u < team; ++u)
            start += std::exchange(places[u * kDigits + d], start);
      }
      for (uint64_t k = first; k < last; ++k) {
        const node_t node = order[k];
        scratch[mine[degrees[node] >> shift & (kDigits - 1)]++] = node;
      }
    }
    order.swap(scratch);
  }
  // scratch becomes the labels: the inverse of the order.
#pragma omp parallel for num_threads(threads) schedule(static)
  for (uint64_t place = 0; place < n; ++place) scratch[order[place]] = static_cast<node_t>(place);
  return scratch;
}
