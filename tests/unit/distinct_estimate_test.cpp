// The estimate of distinct values against an exact count, and against itself
// when threads add at once.
#include "util/distinct_estimate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <unordered_set>
#include <vector>

#include "scoped_threads.h"

namespace {

// A well-mixed hash of v, as the estimate needs.
uint64_t Mixed(uint64_t v) {
  v += 0x9e3779b97f4a7c15u;
  v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9u;
  v = (v ^ (v >> 27)) * 0x94d049bb133111ebu;
  return v ^ (v >> 31);
}

// Each distinct value about three times, in random order.
std::vector<uint64_t> HashesOf(uint64_t distinct, std::mt19937_64& random) {
  std::vector<uint64_t> hashes;
  for (uint64_t k = 0; k < 3 * distinct; ++k) hashes.push_back(Mixed(random() % distinct));
  return hashes;
}

TEST(DistinctEstimate, IsWithinFivePercentOfTheExactCount) {
  std::mt19937_64 random(3);
  for (const uint64_t distinct : {0, 1, 7, 1000, 20000, 300000}) {
    const std::vector<uint64_t> hashes =
        distinct == 0 ? std::vector<uint64_t>() : HashesOf(distinct, random);
    DistinctEstimate estimate;
    for (const uint64_t hash : hashes) estimate.Add(hash);
    const double exact =
        static_cast<double>(std::unordered_set<uint64_t>(hashes.begin(), hashes.end()).size());
    EXPECT_LE(std::abs(static_cast<double>(estimate.Estimate()) - exact), 0.05 * exact)
        << distinct << " values asked for";
  }
}

TEST(DistinctEstimate, IsTheSameAtThreeThreadsAsAtOne) {
  std::mt19937_64 random(4);
  const std::vector<uint64_t> hashes = HashesOf(100000, random);
  DistinctEstimate alone, together;
  for (const uint64_t hash : hashes) alone.Add(hash);
  const ScopedThreads scoped(3);
#pragma omp parallel for num_threads(3) schedule(dynamic, 64)
  for (uint64_t k = 0; k < hashes.size(); ++k) together.Add(hashes[k]);
  EXPECT_EQ(together.Estimate(), alone.Estimate());
}

}  // namespace
