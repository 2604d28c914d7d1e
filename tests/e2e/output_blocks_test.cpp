// Graph files many times the 65536-byte output buffer, written by `convert` to
// a file and to standard output, against bytes built here the plain way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

constexpr size_t kBlock = 65536;  // the writer hands on blocks of this size

// Each edge once as (smaller, larger), in the order the writers list them.
struct EdgeSet {
  uint32_t n = 0;
  std::set<std::pair<uint32_t, uint32_t>> edges;
};

// About 60000 pseudo-random edges among 100000 nodes; the second end cycles
// through 1, 3 and 5 digits, so line lengths vary and repeats occur. Returns
// the el input with the ends in drawn order, and the edges it holds.
std::string GeneratedInput(EdgeSet& graph) {
  std::ostringstream input;
  uint64_t state = 88172645463325252u;
  const auto draw = [&state] {  // xorshift64
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  const uint32_t moduli[] = {10, 1000, 100000};
  for (int k = 0; k < 60000; ++k) {
    const uint32_t u = draw() % 100000, v = draw() % moduli[k % 3];
    if (u == v) continue;  // self-loops would be dropped, maybe with the largest id
    input << u << ' ' << v << '\n';
    graph.edges.insert({std::min(u, v), std::max(u, v)});
    graph.n = std::max(graph.n, std::max(u, v) + 1);
  }
  return input.str();
}

std::string ExpectedEl(const EdgeSet& graph) {
  std::ostringstream out;
  for (const auto& [u, v] : graph.edges) out << u << ' ' << v << '\n';
  return out.str();
}

std::string ExpectedTsv(const EdgeSet& graph) {
  std::ostringstream out;
  for (const auto& [u, v] : graph.edges)
    out << u << '\t' << v << "\t1\n" << v << '\t' << u << "\t1\n";
  return out.str();
}

std::string ExpectedNde(const EdgeSet& graph) {
  std::vector<uint32_t> degrees(graph.n);
  for (const auto& [u, v] : graph.edges) ++degrees[u], ++degrees[v];
  std::ostringstream out;
  out << graph.n << '\n';
  for (uint32_t i = 0; i < graph.n; ++i) out << i << ' ' << degrees[i] << '\n';
  return out.str() + ExpectedEl(graph);
}

std::string ExpectedOly(const EdgeSet& graph) {
  return std::to_string(graph.n) + ' ' + std::to_string(graph.edges.size()) + '\n' +
         ExpectedEl(graph);
}

std::string ExpectedBin(const EdgeSet& graph) {
  std::vector<uint32_t> words = {68, 0, graph.n};
  std::vector<uint32_t> offsets(graph.n + 1, 0), targets;
  for (const auto& [u, v] : graph.edges) {
    ++offsets[u + 1];
    targets.push_back(v);
  }
  for (uint32_t i = 0; i < graph.n; ++i) offsets[i + 1] += offsets[i];
  words.insert(words.end(), offsets.begin(), offsets.end());
  words.insert(words.end(), targets.begin(), targets.end());
  return Words(words);
}

// Whether some block boundary falls between two digits of one number.
bool SplitsANumber(const std::string& text) {
  const auto digit = [&text](size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  for (size_t at = kBlock; at < text.size(); at += kBlock)
    if (digit(at - 1) && digit(at)) return true;
  return false;
}

// The first offset at which the two differ, as text for a failure message;
// empty when they are equal.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return "";
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
         ", first difference at byte " + std::to_string(at) + " in block " +
         std::to_string(at / kBlock);
}

TEST(OutputBlocks, LongGraphFilesMatchTheirTextByteForByte) {
  EdgeSet graph;
  TempDir dir;
  WriteFile(dir / "in.el", GeneratedInput(graph));
  const struct {
    std::string format;
    std::string expected;
    bool text;
  } cases[] = {
      {"el", ExpectedEl(graph), true},    {"tsv", ExpectedTsv(graph), true},
      {"nde", ExpectedNde(graph), true},  {"oly", ExpectedOly(graph), true},
      {"bin", ExpectedBin(graph), false},
  };
  for (const auto& c : cases) {
    ASSERT_GT(c.expected.size(), 4 * kBlock) << c.format;
    if (c.text) {
      ASSERT_TRUE(SplitsANumber(c.expected)) << c.format;
    }
    const std::string file = dir / ("g." + c.format);
    const RunResult to_file = RunSgraph({"convert", "-i", dir / "in.el", "-o", file});
    ASSERT_EQ(to_file.exit_code, 0) << c.format << ": " << to_file.err;
    EXPECT_EQ(FirstDifference(ReadFile(file), c.expected), "") << c.format << " to a file";
    const RunResult to_stdout = RunSgraph({"convert", "-i", dir / "in.el", "-F", c.format});
    ASSERT_EQ(to_stdout.exit_code, 0) << c.format << ": " << to_stdout.err;
    EXPECT_EQ(FirstDifference(to_stdout.out, c.expected), "") << c.format << " to standard output";
  }
}

}  // namespace
