// The table of --names against plain oracles: the head of a name read with
// overlapping loads against a byte loop, and the ids of the table against a
// map that numbers names by first appearance.
#include "records/name_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

uint64_t HeadByBytes(std::string_view name) {
  uint64_t head = 0;
  for (size_t k = 0; k < name.size() && k < 8; ++k)
    head |= uint64_t{static_cast<unsigned char>(name[k])} << (8 * k);
  return head;
}

// Every length up to past two words, at every offset of a buffer whose other
// bytes differ: the head reads the name's bytes alone.
TEST(NameTable, HeadOfEveryLengthIsItsFirstBytes) {
  std::string buffer(64, '\xff');
  for (size_t k = 0; k < buffer.size(); ++k) buffer[k] = static_cast<char>(0x80 + k);
  for (size_t offset = 0; offset < 8; ++offset)
    for (size_t length = 0; length <= 20; ++length) {
      const std::string_view name(buffer.data() + offset, length);
      EXPECT_EQ(NameHead(name), HeadByBytes(name)) << offset << " " << length;
      EXPECT_EQ(NameHash(name), NameHash(std::string(name))) << offset << " " << length;
    }
}

// Names that share their first bytes, differ in their last, or are prefixes of
// one another get the ids of first appearance, whatever the table's growth.
TEST(NameTable, IdsAreTheOrderOfFirstAppearance) {
  std::mt19937 random(5);
  const std::vector<std::string> stems = {"", "a", "node", "12345678", "123456789abcdefg", "x,y"};
  NameTable table;
  std::map<std::string, uint64_t> oracle;
  for (int k = 0; k < 20000; ++k) {
    std::string name = stems[random() % stems.size()] + std::to_string(random() % 5000);
    if (random() % 4 == 0) name += std::string(random() % 12, 'z');
    const uint64_t expected = oracle.emplace(name, oracle.size()).first->second;
    ASSERT_EQ(table.IdOf(name), expected) << name;
  }
  for (const auto& [name, id] : oracle) EXPECT_EQ(table.Name(id), name);
}

}  // namespace
