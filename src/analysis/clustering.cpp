/*
 * Sums each block of nodes into a slot of its own, so blocks share no counter, then folds the
 * slots into one total.
 */
#include "analysis/clustering.h"

#include "util/for_each_block.h"
#include "util/grains.h"

ClusteringSums SumClustering(const std::vector<node_t>& degrees,
                             const std::vector<uint64_t>& node_triangles) {
  const uint64_t n = degrees.size();
  const uint64_t block = grain::kSummaryNodes;
  // Rounded up so a partial last block gets a slot: 10 nodes in blocks of 4 need 13 / 4 = 3.
  std::vector<ClusteringSums> sums((n + block - 1) / block);
  ForEachBlock(n, block, [&](uint64_t b, uint64_t begin, uint64_t end) {
    ClusteringSums& sum = sums[b];
    for (uint64_t v = begin; v < end; ++v) {
      sum.triangles += node_triangles[v];
      sum.wedges += WedgesAt(degrees[v]);
      sum.coefficients += LocalCoefficient(degrees[v], node_triangles[v]);
    }
  });
  ClusteringSums total;
  total.nodes = n;
  for (const ClusteringSums& sum : sums) {
    total.triangles += sum.triangles;
    total.wedges += sum.wedges;
    total.coefficients += sum.coefficients;
  }
  // Divided only here: one block may hold just some of a triangle's three corners, and its own
  // quotient would round down.
  total.triangles /= 3;
  return total;
}
