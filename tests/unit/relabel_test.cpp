// The relabelling kernel against one plain loop over the lists: the pairs, the
// largest label, the progress lines and the first failure, with 32- and 64-bit
// labels, at one thread and at three, in ranges small enough that many run.
#include "graph/relabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "captured_progress.h"
#include "io/progress.h"
#include "scoped_threads.h"
#include "test_graphs.h"

namespace {

struct Outcome {
  Edges pairs;  // none after a failure
  uint64_t max_label = 0;
  std::string error;
  std::string progress;

  bool operator==(const Outcome& other) const {
    return pairs == other.pairs && max_label == other.max_label && error == other.error &&
           progress == other.progress;
  }
};

// Each entry in list order: both labels, the smaller first, and a tick.
template <typename Label>
Outcome PlainRelabel(const Lists& lists, const std::vector<Label>& labels) {
  Outcome outcome;
  const CapturedProgress captured;
  try {
    const uint64_t n = lists.size();
    if (labels.size() < n)
      throw std::runtime_error("Permutation too short: " + std::to_string(labels.size()) +
                               " labels for " + std::to_string(n) + " nodes");
    const auto label_of = [&](uint64_t i) {
      if (labels[i] > kMaxNodeId)
        throw std::runtime_error("Label too large: node " + std::to_string(i) + " gets " +
                                 std::to_string(labels[i]) + " (labels must be at most " +
                                 std::to_string(kMaxNodeId) + ")");
      return static_cast<node_t>(labels[i]);
    };
    ProgressReporter progress("Creating new edges");
    for (uint64_t i = 0; i < n; ++i) {
      for (const node_t x : lists[i]) {
        const node_t a = label_of(i);
        if (x >= n)
          throw std::runtime_error("Neighbour out of range: node " + std::to_string(i) + " lists " +
                                   std::to_string(x) + " in a graph of " + std::to_string(n) +
                                   " nodes");
        const node_t b = label_of(x);
        outcome.pairs.emplace_back(std::min(a, b), std::max(a, b));
        outcome.max_label = std::max<uint64_t>(outcome.max_label, std::max(a, b));
        progress.tick();
      }
    }
  } catch (const std::runtime_error& e) {
    outcome.error = e.what();
    outcome.pairs.clear();
    outcome.max_label = 0;
  }
  outcome.progress = captured.Text();
  return outcome;
}

template <typename Label>
Outcome KernelRelabel(const Lists& lists, const std::vector<Label>& labels, uint64_t range_length) {
  Outcome outcome;
  const InMemoryGraph graph = FromLists(lists);
  PairBuffer pairs;
  {
    const CapturedProgress captured;
    try {
      outcome.max_label =
          RelabelEdges(graph, Span<Label>(labels.data(), labels.size()), pairs, range_length);
    } catch (const std::runtime_error& e) {
      outcome.error = e.what();
    }
    outcome.progress = captured.Text();
  }
  // After a failure the pairs are not defined.
  if (outcome.error.empty())
    for (const auto& [a, b] : pairs) outcome.pairs.emplace_back(a, b);
  return outcome;
}

// Lists of both ends, lists of the smaller end, and lists with empty ones
// between them; over 8192 entries, so that progress lines come before the end.
std::vector<Lists> SampleLists(std::mt19937_64& random) {
  std::vector<Lists> samples;
  samples.push_back(SymmetricLists(3000, RandomEdges(random, 3000, 9000, false)));
  samples.push_back(SymmetricLists(3000, RandomEdges(random, 3000, 9000, true)));
  samples.push_back(OrientedLists(5000, RandomEdges(random, 5000, 12000, true)));
  samples.push_back(Lists(10));
  samples.push_back(Lists{});
  return samples;
}

template <typename Label>
std::vector<Label> Shuffled(uint64_t n, std::mt19937_64& random) {
  std::vector<Label> labels(n);
  std::iota(labels.begin(), labels.end(), Label{0});
  std::shuffle(labels.begin(), labels.end(), random);
  return labels;
}

// The node at entry k of the lists, counting entries in list order.
std::pair<uint64_t, uint64_t> EntryAt(const Lists& lists, uint64_t k) {
  uint64_t node = 0;
  while (k >= lists[node].size()) k -= lists[node++].size();
  return {node, k};
}

template <typename Label>
void ExpectKernelMatchesPlainLoop(const Lists& lists, const std::vector<Label>& labels,
                                  const std::string& what) {
  const Outcome expected = PlainRelabel(lists, labels);
  for (const unsigned threads : {1u, 3u}) {
    const ScopedThreads scoped(threads);
    for (const uint64_t range_length :
         {uint64_t{1}, uint64_t{7}, uint64_t{1000}, grain::kRelabelEntries}) {
      const Outcome got = KernelRelabel(lists, labels, range_length);
      EXPECT_TRUE(got == expected) << what << ", " << threads << " threads, ranges of "
                                   << range_length << ": got error '" << got.error << "' and\n"
                                   << got.progress << "expected '" << expected.error << "' and\n"
                                   << expected.progress;
    }
  }
}

TEST(RelabelEdges, GivesThePairsLargestLabelAndProgressOfOneLoopAtEveryThreadCount) {
  std::mt19937_64 random(11);
  for (const Lists& lists : SampleLists(random)) {
    const uint64_t n = lists.size();
    ExpectKernelMatchesPlainLoop(lists, Shuffled<node_t>(n, random), "32-bit permutation");
    ExpectKernelMatchesPlainLoop(lists, Shuffled<uint64_t>(n, random), "64-bit permutation");
    // Labels need not be distinct nor below n; the largest node id is one.
    std::vector<uint64_t> spread(n + 3);
    std::uniform_int_distribution<uint64_t> pick(0, kMaxNodeId);
    for (uint64_t& label : spread) label = pick(random);
    if (n > 0) spread[n / 2] = kMaxNodeId;
    ExpectKernelMatchesPlainLoop(lists, spread, "64-bit labels up to the largest id");
  }
}

// Each fault is planted late in the lists, and once more at a later entry:
// the first in list order is refused, after the ticks of the entries before it.
TEST(RelabelEdges, RefusesTheFirstFaultInListOrderAtEveryThreadCount) {
  std::mt19937_64 random(12);
  const Lists lists = SymmetricLists(3000, RandomEdges(random, 3000, 9000, true));
  const uint64_t n = lists.size();
  uint64_t entries = 0;
  for (const auto& list : lists) entries += list.size();

  std::vector<node_t> short_labels = Shuffled<node_t>(n, random);
  short_labels.pop_back();
  ExpectKernelMatchesPlainLoop(lists, short_labels, "one label short");

  for (const uint64_t first : {uint64_t{0}, entries / 2, entries * 3 / 4, entries - 1}) {
    const auto [node, place] = EntryAt(lists, first);
    const auto [later_node, later_place] = EntryAt(lists, std::min(entries - 1, first + 5000));

    std::vector<uint64_t> too_large = Shuffled<uint64_t>(n, random);
    too_large[lists[node][place]] = uint64_t{kMaxNodeId} + 1;
    too_large[later_node] = ~uint64_t{0};
    ExpectKernelMatchesPlainLoop(lists, too_large,
                                 "label too large at entry " + std::to_string(first));

    Lists beyond = lists;
    beyond[node][place] = static_cast<node_t>(n);
    beyond[later_node][later_place] = static_cast<node_t>(n + 7);
    ExpectKernelMatchesPlainLoop(beyond, Shuffled<node_t>(n, random),
                                 "neighbour beyond the graph at entry " + std::to_string(first));
  }
}

}  // namespace
