// The sign of 64-bit labels read as 32-bit ones, on a table of small cases and
// on one large enough for the threads, at one thread and at three.
#include "graph/wide_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoped_threads.h"

namespace {

bool Looks(const std::vector<node_t>& labels, uint64_t n) {
  return LooksLikeWideLabels(Span<node_t>(labels.data(), labels.size()), n);
}

TEST(LooksLikeWideLabels, NeedsTwiceAsManyLabelsAsNodesAndEveryHighHalfZero) {
  struct Case {
    std::string what;
    std::vector<node_t> labels;
    uint64_t n;
    bool expected;
  };
  // Labels are read in pairs, the low half first: {1, 0, 0, 1} over 2 nodes is 1 and then 2^32,
  // whose high half rules it out. With no nodes the answer is false even though zero labels are
  // exactly twice zero nodes.
  const std::vector<Case> cases = {
      {"no nodes, no labels", {}, 0, false},
      {"no nodes, two labels", {1, 0}, 0, false},
      {"two 64-bit labels", {1, 0, 0, 0}, 2, true},
      {"a high half set", {1, 0, 0, 1}, 2, false},
      {"one label a node", {0, 0}, 2, false},
      {"three labels a node", {0, 0, 0, 0, 0, 0}, 2, false},
      {"one label short of two a node", {0, 0, 0}, 2, false},
      {"low halves of any value", {7, 0, 0xFFFFFFFF, 0, 3, 0}, 3, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Looks(c.labels, c.n), c.expected) << c.what;
}

TEST(LooksLikeWideLabels, FindsTheOneHighHalfSetAtEveryThreadCount) {
  const uint64_t n = 200000;
  std::vector<node_t> labels(2 * n, 0);
  // The even places hold the node's number and the odd places stay 0, so the array reads as n
  // 64-bit labels.
  for (uint64_t i = 0; i < n; ++i) labels[2 * i] = static_cast<node_t>(i);
  for (const unsigned threads : {1u, 3u}) {
    const ScopedThreads scoped(threads);
    EXPECT_TRUE(Looks(labels, n)) << threads << " threads";
    // The first, a middle and the last node put the one set high half at places 1, 200001 and
    // 399999, so a scan that skips an end of the array would be noticed.
    for (const uint64_t node : {uint64_t{0}, n / 2, n - 1}) {
      labels[2 * node + 1] = 1;
      EXPECT_FALSE(Looks(labels, n)) << threads << " threads, node " << node;
      // Cleared again, or the next node's check would pass on this one's account and the next
      // thread count would start from a table that is not wide.
      labels[2 * node + 1] = 0;
    }
  }
}

}  // namespace
