// The per-node arrays of the peeling against plain loops over the steps, on
// random orders small and large enough for the threads, at one thread and at
// three; the inverse order refuses the first entry not below the node count.
#include "analysis/peeling_by_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "scoped_threads.h"

namespace {

using Values = std::vector<node_t>;

// A random order of n nodes and the non-decreasing core values of its steps.
DegeneracyOrder RandomPeeling(std::mt19937_64& random, uint64_t n) {
  DegeneracyOrder peeling;
  peeling.order.resize(n);
  std::iota(peeling.order.begin(), peeling.order.end(), node_t{0});
  std::shuffle(peeling.order.begin(), peeling.order.end(), random);
  std::uniform_int_distribution<node_t> rise(0, 1);
  node_t core = 0;
  for (uint64_t k = 0; k < n; ++k) peeling.core_values.push_back(core += rise(random));
  return peeling;
}

const uint64_t kSizes[] = {0, 1, 17, 300000};

TEST(CoreNumbersOfNodes, GivesEachNodeTheCoreValueOfItsStepAtEveryThreadCount) {
  std::mt19937_64 random(5);
  for (const uint64_t n : kSizes) {
    const DegeneracyOrder peeling = RandomPeeling(random, n);
    Values expected(n);
    for (uint64_t k = 0; k < n; ++k) expected[peeling.order[k]] = peeling.core_values[k];
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      EXPECT_EQ(CoreNumbersOfNodes(peeling), expected) << n << " nodes, " << threads << " threads";
    }
  }
}

// The loop the degeneracy command ran: the first entry not below n stops it.
Values PlainInverse(const Values& order) {
  const uint64_t n = order.size();
  Values inverse(n);
  for (uint64_t i = 0; i < n; ++i) {
    if (order[i] >= n)
      throw std::runtime_error(std::to_string(order[i]) + ": pp.first[i] < g->size()");
    inverse[order[i]] = static_cast<node_t>(i);
  }
  return inverse;
}

std::string Outcome(const std::function<Values()>& run) {
  try {
    const Values values = run();
    std::string text;
    for (const node_t v : values) text += std::to_string(v) + ' ';
    return text;
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

// Each order also with an entry of n planted at its middle and a larger one
// before it, then after it.
TEST(InverseOrder, GivesEachNodeItsStepOrRefusesTheFirstEntryNotBelowNAtEveryThreadCount) {
  std::mt19937_64 random(6);
  for (const uint64_t n : kSizes) {
    const Values order = RandomPeeling(random, n).order;
    std::vector<Values> orders = {order};
    if (n >= 3) {
      Values beyond = order;
      beyond[n / 2] = static_cast<node_t>(n);
      beyond[n / 2 + 1] = static_cast<node_t>(n + 9);
      orders.push_back(beyond);
      beyond[n / 2 - 1] = ~node_t{0};
      orders.push_back(beyond);
    }
    for (const Values& tried : orders) {
      const std::string expected = Outcome([&] { return PlainInverse(tried); });
      for (const unsigned threads : {1u, 3u}) {
        const ScopedThreads scoped(threads);
        EXPECT_EQ(Outcome([&] { return InverseOrder(tried); }), expected)
            << n << " nodes, " << threads << " threads";
      }
    }
  }
}

}  // namespace
