// The range scan against a plain loop, on arrays of either id width and on
// records through an accessor, small and large enough for the threads, at one
// thread and at three; and the one-id check's lazily built message.
#include "graph/node_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "scoped_threads.h"

namespace {

template <typename Id>
uint64_t PlainFirstNotBelow(const std::vector<Id>& ids, uint64_t n) {
  for (uint64_t k = 0; k < ids.size(); ++k)
    if (ids[k] >= n) return k;
  return ids.size();
}

// Ids below n, and the same with one, then five ids from n on planted at
// random places; from none up to more than the threads start for.
template <typename Id>
std::vector<std::vector<Id>> SampleIds(std::mt19937_64& random, uint64_t n) {
  std::vector<std::vector<Id>> samples;
  for (const uint64_t size : {1, 1000, 300000}) {
    std::uniform_int_distribution<uint64_t> below(0, n - 1), place(0, size - 1);
    for (const uint64_t planted : {0, 1, 5}) {
      std::vector<Id> ids(size);
      for (Id& id : ids) id = static_cast<Id>(below(random));
      for (uint64_t p = 0; p < planted; ++p) ids[place(random)] = static_cast<Id>(n + p);
      samples.push_back(ids);
    }
  }
  samples.emplace_back();
  return samples;
}

template <typename Id>
void ExpectScanMatchesPlainLoop(uint64_t n) {
  std::mt19937_64 random(n);
  for (const std::vector<Id>& ids : SampleIds<Id>(random, n)) {
    const uint64_t expected = PlainFirstNotBelow(ids, n);
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      EXPECT_EQ(FirstEntryNotBelow(Span<Id>(ids.data(), ids.size()), n), expected)
          << ids.size() << " ids, " << threads << " threads";
    }
  }
}

TEST(FirstEntryNotBelow, FindsTheFirstIdNotBelowNOfEitherWidthAtEveryThreadCount) {
  ExpectScanMatchesPlainLoop<node_t>(5000);
  ExpectScanMatchesPlainLoop<uint64_t>(5000);
  ExpectScanMatchesPlainLoop<uint64_t>(uint64_t{1} << 40);
}

TEST(FirstEntryNotBelow, FindsTheFirstRecordWithAnEndNotBelowNAtEveryThreadCount) {
  struct Record {
    node_t a, b;
  };
  std::mt19937_64 random(3);
  for (const std::vector<node_t>& ends : SampleIds<node_t>(random, 100)) {
    // Consecutive ends make a record: a planted end is either one.
    std::vector<Record> records;
    for (uint64_t k = 0; k + 1 < ends.size(); k += 2) records.push_back({ends[k], ends[k + 1]});
    std::vector<node_t> larger;
    for (const Record& r : records) larger.push_back(std::max(r.a, r.b));
    const uint64_t expected = PlainFirstNotBelow(larger, 100);
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      EXPECT_EQ(
          FirstEntryNotBelow(records.size(), 100,
                             [&](uint64_t k) { return std::max(records[k].a, records[k].b); }),
          expected)
          << records.size() << " records, " << threads << " threads";
    }
  }
}

TEST(CheckBelow, BuildsTheMessageOnlyForAnIdNotBelowN) {
  int built = 0;
  const auto message = [&] {
    ++built;
    return std::string("out of range");
  };
  EXPECT_NO_THROW(CheckBelow(4, 5, message));
  EXPECT_EQ(built, 0);
  for (const uint64_t id : {uint64_t{5}, uint64_t{6}, ~uint64_t{0}}) {
    try {
      CheckBelow(id, 5, message);
      ADD_FAILURE() << id << " passed";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "out of range");
    }
  }
  EXPECT_EQ(built, 3);
}

}  // namespace
