// The table that threads fill at once against a map of each name to its
// smallest position: names looked up on three threads, from a table small
// enough to grow many times while they do.
#include "records/shared_name_table.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "records/name_table.h"

namespace {

TEST(SharedNameTable, NamesKeepOneIdAndTheirSmallestPositionAtThreeThreads) {
  // Names that share their first bytes, differ in their last, or are
  // prefixes of one another; short ones and long ones.
  std::mt19937 random(7);
  const std::vector<std::string> stems = {"", "a", "node", "12345678", "123456789abcdefg", "x,y"};
  std::vector<std::pair<std::string, uint64_t>> lookups;  // a name and its position
  std::map<std::string, uint64_t> first;                  // the oracle
  for (uint64_t position = 0; position < 30000; ++position) {
    std::string name = stems[random() % stems.size()] + std::to_string(random() % 3000);
    if (random() % 4 == 0) name += std::string(random() % 300, 'z');
    first.emplace(name, position);
    lookups.emplace_back(name, position);
  }
  std::shuffle(lookups.begin(), lookups.end(), random);

  SharedNameTable table(16);
  std::vector<uint64_t> ids(lookups.size());
  std::vector<NameArena> arenas(3);
#pragma omp parallel num_threads(3)
  {
    // Held until the thread's last lookup: no barrier while it holds.
    SharedNameTable::Reader reader(table);
#pragma omp for schedule(dynamic, 16) nowait
    for (uint64_t k = 0; k < lookups.size(); ++k) {
      const std::string& name = lookups[k].first;
      reader.Prefetch(NameHash(name));
      ids[k] = reader.IdOf(name, NameHash(name), lookups[k].second, arenas[omp_get_thread_num()]);
    }
  }

  std::map<std::string, uint64_t> id_of;
  for (uint64_t k = 0; k < lookups.size(); ++k) {
    ASSERT_LT(ids[k], table.id_bound());
    const auto [known, added] = id_of.emplace(lookups[k].first, ids[k]);
    ASSERT_EQ(known->second, ids[k]) << lookups[k].first;
  }
  std::map<uint64_t, std::string> name_of;
  for (const auto& [name, id] : id_of) ASSERT_TRUE(name_of.emplace(id, name).second) << name;
  std::map<std::string, uint64_t> held;
  for (uint64_t s = 0; s < table.slots(); ++s)
    if (table.Holds(s)) {
      char buffer[8];
      const std::string name(table.NameAt(s, buffer));
      EXPECT_EQ(table.IdAt(s), id_of.at(name)) << name;
      EXPECT_TRUE(held.emplace(name, table.FirstAt(s)).second) << name;
    }
  EXPECT_EQ(held, first);
}

}  // namespace
