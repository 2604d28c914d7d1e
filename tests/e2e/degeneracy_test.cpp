// degeneracy through the executable: the two result lines, the progress
// lines, the data folder and its failures, the same results with and without
// a folder at any thread count, and a real graph checked against core
// numbers computed another way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;
using Values = std::vector<uint64_t>;

// The graph is handed over as text, not with -i, so the format is named here. The options follow
// it, which lets a test add a folder or a core numbers file to the same run.
RunResult Degeneracy(const std::string& el, std::vector<std::string> options = {}) {
  std::vector<std::string> args = {"degeneracy", "-f", "el"};
  args.insert(args.end(), options.begin(), options.end());
  return RunSgraph(args, el);
}

// A label of 14 characters followed by the values in fields of 12.
std::string Row(const std::string& label, const Values& values) {
  std::string row = label;
  for (const uint64_t v : values) {
    const std::string text = std::to_string(v);
    // Right-aligned: 16 gets ten spaces before it. A value may have at most 12 digits, as the
    // padding count is unsigned and would wrap below zero.
    row += std::string(12 - text.size(), ' ') + text;
  }
  return row;
}

// Every array of the folder is read as 8-byte values. A size that is no multiple of 8 is recorded
// as a failure, but the whole values before the remainder are still returned.
Values ReadArray(const std::string& path) {
  const std::string bytes = ReadFile(path);
  Values values(bytes.size() / 8);
  std::memcpy(values.data(), bytes.data(), values.size() * 8);
  EXPECT_EQ(bytes.size() % 8, 0u) << path;
  return values;
}

// The first line samples k downwards from the degeneracy D as D, D - 1, D - 3 and so on while k is
// not negative; the second counts the nodes whose core number is at least that k. For K4 and a
// path D is 3, so k is 3, 2 and 0: the four nodes of K4 count for 3 and 2, all six nodes for 0.
TEST(Degeneracy, ResultLinesOfSmallGraphs) {
  const struct {
    const char* what;
    std::string el;
    Values ks, sizes;
  } cases[] = {
      {"triangle", "0 1\n1 2\n0 2\n", {2, 1}, {3, 3}},
      {"path", "0 1\n1 2\n", {1, 0}, {3, 3}},
      {"star", "0 1\n0 2\n0 3\n0 4\n", {1, 0}, {5, 5}},
      {"K4 and a path", "0 1\n0 2\n0 3\n1 2\n1 3\n2 3\n3 4\n4 5\n", {3, 2, 0}, {4, 4, 6}},
      {"single node", "", {0}, {1}},
      {"two triangles", ReadFile(Fixture("tiny.el")), {2, 1}, {4, 5}},
  };
  for (const auto& c : cases) {
    const RunResult run = Degeneracy(c.el);
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.ErrLines(), (Lines{Row("Degeneracy:   ", c.ks), Row("K-core size:  ", c.sizes)}))
        << c.what;
    EXPECT_EQ(run.out, "") << c.what;
  }
}

// Node i joined to i + 1 ... i + 16 holds cliques of 17 nodes and never more
// than 16 smaller neighbours: degeneracy 16, seventeen values of k, of which
// 16, 15, 13, 9 and 1 are shown.
TEST(Degeneracy, SamplesTheCoresLogarithmically) {
  std::string el;
  for (int i = 0; i < 40; ++i)
    for (int j = i + 1; j <= std::min(i + 16, 39); ++j)
      el += std::to_string(i) + " " + std::to_string(j) + "\n";
  const RunResult run = Degeneracy(el);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Lines lines = run.ErrLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], Row("Degeneracy:   ", {16, 15, 13, 9, 1}));
  EXPECT_EQ(lines[1].substr(0, 14), "K-core size:  ");
  // Only the label and the width of the second line are checked, not its counts: five fields of 12
  // after the label of 14 make 74 characters.
  EXPECT_EQ(lines[1].size(), 14u + 5 * 12);
}

TEST(Degeneracy, SavesOrderInverseAndCoreValuesInANewNestedFolder) {
  TempDir dir;
  const std::string folder = dir / "runs/one/data";
  const RunResult run = Degeneracy("0 1\n0 2\n0 3\n1 2\n1 3\n2 3\n3 4\n4 5\n", {"-s", folder});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.Progress(),
            (Lines{"Reading edges: 8", "Cleaning adj lists: 2", "Computing maximum node: 16",
                   "Copying edges: 16", "Computing degrees: 6", "Degeneracy order: 6",
                   "Saving data: 3"}));
  // The result lines come before the files are written.
  EXPECT_LT(run.err.find("K-core size:"), run.err.find("Saving data"));
  // The path is peeled first, from its far end, then K4. The last file is indexed by step, not by
  // node: entry i belongs to node order[i]. Node 2 has only two neighbours left when its turn
  // comes, yet its value stays 3, because a core value never falls below an earlier one.
  EXPECT_EQ(ReadArray(folder + "/degen_order.dat"), (Values{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(ReadArray(folder + "/rev_degen_order.dat"), (Values{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(ReadArray(folder + "/kcoresize.dat"), (Values{1, 1, 3, 3, 3, 3}));

  // An existing folder is taken as it is; the star's files replace the old ones.
  const RunResult again = Degeneracy("0 1\n0 2\n0 3\n0 4\n", {"-s", folder});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  // The first graph's order is its own inverse and could not tell the two files apart; this one
  // can. Node 0 is taken at step 3, so the inverse starts with 3, while the order starts with node
  // 4. With five nodes instead of six, leftovers of the old files would show as well.
  EXPECT_EQ(ReadArray(folder + "/degen_order.dat"), (Values{4, 3, 2, 0, 1}));
  EXPECT_EQ(ReadArray(folder + "/rev_degen_order.dat"), (Values{3, 4, 2, 1, 0}));
  EXPECT_EQ(ReadArray(folder + "/kcoresize.dat"), (Values{1, 1, 1, 1, 1}));
}

TEST(Degeneracy, WithoutAFolderNothingIsSaved) {
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-s", ""}}) {
    const RunResult run = Degeneracy("0 1\n", options);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The order is the last step reported, so no "Saving data" line came after it.
    EXPECT_EQ(run.Progress().back(), "Degeneracy order: 2");
  }
}

TEST(Degeneracy, FolderFailuresComeAfterTheResultLines) {
  TempDir dir;
  WriteFile(dir / "plain", "");
  // A plain file stands where a parent folder is needed, so the folder cannot be made. The result
  // lines are out by then, and no file has been started.
  const RunResult blocked = Degeneracy("0 1\n", {"-s", dir / "plain/data"});
  EXPECT_NE(blocked.exit_code, 0);
  EXPECT_EQ(blocked.ErrLines(), (Lines{Row("Degeneracy:   ", {1, 0}), Row("K-core size:  ", {2, 2}),
                                       "Not a directory: create folder " + dir / "plain/data"}));
  EXPECT_EQ(blocked.Progress().back(), "Degeneracy order: 2");

  // A file that cannot be opened ends the run; the file written before it is
  // removed unseen, as the folder's files replace the old ones together.
  std::filesystem::create_directories(dir / "data/rev_degen_order.dat");
  // The order file is written first and counted as 1 in the progress; the inverse then meets a
  // folder of its own name. The count of entries below shows that the finished order file was not
  // left there.
  const RunResult unwritable = Degeneracy("0 1\n", {"-s", dir / "data"});
  EXPECT_NE(unwritable.exit_code, 0);
  EXPECT_EQ(unwritable.ErrLines(),
            (Lines{Row("Degeneracy:   ", {1, 0}), Row("K-core size:  ", {2, 2}),
                   "Is a directory: outfile",
                   dir / "data/rev_degen_order.dat: a folder, not a file; name a file in it"}));
  EXPECT_EQ(unwritable.Progress().back(), "Saving data: 1");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "data"),
                          std::filesystem::directory_iterator()),
            1);  // the folder in the way, nothing else
}

// Core numbers by removing a node of smallest remaining degree from an
// ordered set, whatever order ties are taken in.
std::vector<uint64_t> CoreNumbers(const std::vector<std::vector<uint64_t>>& lists) {
  const uint64_t n = lists.size();
  std::vector<uint64_t> degree(n), core(n);
  std::set<std::pair<uint64_t, uint64_t>> remaining;
  for (uint64_t u = 0; u < n; ++u) remaining.insert({degree[u] = lists[u].size(), u});
  uint64_t largest = 0;
  while (!remaining.empty()) {
    // The pair is copied, so d and u stay valid after the entry is erased.
    const auto [d, u] = *remaining.begin();
    remaining.erase(remaining.begin());
    // The running maximum turns remaining degrees into core numbers. In a triangle the nodes go
    // with degrees 2, 1 and 0, and all three get 2.
    core[u] = largest = std::max(largest, d);
    // Marks the node as removed with a value no real degree reaches, so the loop below and later
    // removals skip it.
    degree[u] = ~uint64_t{0};
    for (const uint64_t x : lists[u]) {
      if (degree[x] == ~uint64_t{0}) continue;
      // The set is ordered by degree, so the entry has to be taken out under its old degree before
      // the lowered one goes in; otherwise a stale pair would stay and the node would be removed
      // twice.
      remaining.erase({degree[x], x});
      remaining.insert({--degree[x], x});
    }
  }
  return core;
}

TEST(Degeneracy, RealGraphAgreesWithCoreNumbersComputedAnotherWay) {
  const std::string dataset = Dataset("facebook_combined.txt.gz");
  if (!FileExists(dataset)) GTEST_SKIP() << "dataset not available: " << dataset;
  // The reference graph is the tool's own edge list of the dataset, so both sides of the
  // comparison number the nodes alike.
  const RunResult edges = RunSgraph({"convert", "-i", dataset, "-f", "el", "-F", "el"});
  ASSERT_EQ(edges.exit_code, 0) << edges.err;
  std::vector<std::vector<uint64_t>> lists;
  std::istringstream text(edges.out);
  for (uint64_t u, v; text >> u >> v;) {
    // Growing to v + 1 makes room for u as well only because a line is taken to name the smaller
    // id first. Each edge is expected once and entered at both ends.
    lists.resize(std::max<uint64_t>(lists.size(), v + 1));
    lists[u].push_back(v);
    lists[v].push_back(u);
  }
  const std::vector<uint64_t> core = CoreNumbers(lists);
  const uint64_t n = lists.size();

  TempDir dir;
  const RunResult run = RunSgraph({"degeneracy", "-i", dataset, "-f", "el", "-s", dir / "data",
                                   "--core-numbers", dir / "cores.txt"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string cores;
  for (uint64_t i = 0; i < core.size(); ++i)
    cores += std::to_string(i) + " " + std::to_string(core[i]) + "\n";
  // Compared as a bool, so that a mismatch does not print both long texts.
  EXPECT_TRUE(ReadFile(dir / "cores.txt") == cores);
  const Values order = ReadArray(dir / "data/degen_order.dat");
  const Values inverse = ReadArray(dir / "data/rev_degen_order.dat");
  const Values core_values = ReadArray(dir / "data/kcoresize.dat");
  // The lengths are asserted first, as the loop indexes all three arrays up to n.
  ASSERT_EQ(order.size(), n);
  ASSERT_EQ(inverse.size(), n);
  ASSERT_EQ(core_values.size(), n);
  for (uint64_t i = 0; i < n; ++i) {
    // Holding for every i, this also shows that no node appears twice in the order.
    ASSERT_EQ(inverse[order[i]], i);
    ASSERT_EQ(core_values[i], core[order[i]]) << "step " << i;
  }
  const uint64_t degeneracy = *std::max_element(core.begin(), core.end());
  Values ks, sizes;
  // Repeats the sampling of the result lines: back runs through 1, 2, 4 and so on, and k is
  // degeneracy + 1 - back. The bound keeps the unsigned k from wrapping below zero. A degeneracy
  // of 3 gives 3, 2 and 0, as 8 is beyond 4.
  for (uint64_t back = 1; back <= degeneracy + 1; back *= 2) {
    ks.push_back(degeneracy + 1 - back);
    sizes.push_back(
        std::count_if(core.begin(), core.end(), [&](uint64_t c) { return c >= ks.back(); }));
  }
  EXPECT_EQ(run.ErrLines(), (Lines{Row("Degeneracy:   ", ks), Row("K-core size:  ", sizes)}));
}

std::string EdgeText(const std::vector<std::pair<uint64_t, uint64_t>>& edges) {
  std::string text;
  for (const auto& [u, v] : edges) text += std::to_string(u) + " " + std::to_string(v) + "\n";
  return text;
}

// Seeded random edges, both ends drawn evenly or with weight 1 / (rank + 1).
std::string RandomEdgeText(uint64_t nodes, uint64_t edges, bool skewed, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<double> weights(nodes);
  // Skewed weights make hubs of the low ids: node 0 is drawn twice as often as node 1.
  for (uint64_t i = 0; i < nodes; ++i) weights[i] = skewed ? 1.0 / (i + 1) : 1.0;
  std::discrete_distribution<uint64_t> pick(weights.begin(), weights.end());
  std::vector<std::pair<uint64_t, uint64_t>> pairs;
  // The ends are drawn independently, so loops, repeats and both directions of an edge can occur.
  // Which of the two calls runs first is unspecified, but swapping the ends leaves the undirected
  // graph the same.
  for (uint64_t k = 0; k < edges; ++k) pairs.emplace_back(pick(random), pick(random));
  return EdgeText(pairs);
}

// Without a folder the result lines come from the parallel core numbers, with
// one from the sequential peel: the same lines either way and at any thread
// count, after the same progress lines.
TEST(Degeneracy, ResultLinesAreTheSameWithAndWithoutAFolderAtEveryThreadCount) {
  std::vector<std::pair<uint64_t, uint64_t>> complete, stars, path;
  // The shapes differ in how they peel. In the complete graph all 80 nodes have core number 79.
  // The hubs and the leaves they share form a 2-core, the other leaves have core number 1. The
  // path can be peeled only from its ends.
  for (uint64_t u = 0; u < 80; ++u)
    for (uint64_t v = u + 1; v < 80; ++v) complete.emplace_back(u, v);
  for (uint64_t leaf = 2; leaf < 70000; ++leaf) {
    stars.emplace_back(0, leaf);
    if (leaf % 3 == 0) stars.emplace_back(1, leaf);
  }
  for (uint64_t i = 0; i + 1 < 20000; ++i) path.emplace_back(i, i + 1);
  const struct {
    const char* what;
    std::string el;
  } cases[] = {
      {"skewed", RandomEdgeText(100000, 400000, true, 3)},
      {"uniform", RandomEdgeText(30000, 300000, false, 4)},
      {"complete", EdgeText(complete)},
      {"two stars sharing leaves", EdgeText(stars)},
      {"path", EdgeText(path)},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // The run with a folder on one thread is the reference for all the others of this case.
    const RunResult saved =
        RunSgraph({"-t", "1", "degeneracy", "-f", "el", "-s", dir / "deg"}, c.el);
    ASSERT_EQ(saved.exit_code, 0) << c.what << ": " << saved.err;
    Lines progress = saved.Progress();
    // A run without a folder saves nothing, so these lines are dropped before the progress is
    // compared; all other lines must agree in text and order.
    progress.erase(
        std::remove_if(progress.begin(), progress.end(),
                       [](const std::string& line) { return line.rfind("Saving data: ", 0) == 0; }),
        progress.end());
    for (const char* threads : {"1", "3"}) {
      const RunResult run = RunSgraph({"-t", threads, "degeneracy", "-f", "el"}, c.el);
      EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
      EXPECT_EQ(run.ErrLines(), saved.ErrLines()) << c.what << " at " << threads << " threads";
      EXPECT_EQ(run.Progress(), progress) << c.what << " at " << threads << " threads";
    }
    // With a folder the thread count must not matter either, down to the bytes of the three files
    // and so to the way ties are ordered.
    const RunResult saved_at_three =
        RunSgraph({"-t", "3", "degeneracy", "-f", "el", "-s", dir / "deg3"}, c.el);
    EXPECT_EQ(saved_at_three.ErrLines(), saved.ErrLines()) << c.what;
    for (const char* file : {"/degen_order.dat", "/rev_degen_order.dat", "/kcoresize.dat"})
      EXPECT_TRUE(ReadFile(dir / "deg" + file) == ReadFile(dir / "deg3" + file)) << c.what << file;
  }
}

// The core number of every node, one line "id core" each: the core values of
// kcoresize.dat mapped back to their nodes through degen_order.dat.
TEST(Degeneracy, CoreNumbersFileWithAndWithoutAFolderOnOneThreadAndOnThree) {
  TempDir dir;
  const std::string k4_and_path = "0 1\n0 2\n0 3\n1 2\n1 3\n2 3\n3 4\n4 5\n";
  const RunResult tiny =
      RunSgraph({"degeneracy", "-i", Fixture("tiny.el"), "--core-numbers", dir / "tiny.txt"});
  ASSERT_EQ(tiny.exit_code, 0) << tiny.err;
  EXPECT_EQ(ReadFile(dir / "tiny.txt"), "0 2\n1 2\n2 2\n3 2\n4 1\n");
  EXPECT_EQ(tiny.ErrLines(), (Lines{Row("Degeneracy:   ", {2, 1}), Row("K-core size:  ", {4, 5})}));
  EXPECT_EQ(tiny.Progress().back(), "Outputting core numbers: 5");

  // The small graph is added on ids 0 to 5 of the random one, so its edges join that graph instead
  // of forming a part of their own.
  const std::string text = RandomEdgeText(20000, 60000, true, 7) + k4_and_path;
  for (const char* threads : {"1", "3"}) {
    const std::string alone = dir / (std::string("alone") + threads);
    const std::string saved = dir / (std::string("saved") + threads);
    ASSERT_EQ(RunSgraph({"-t", threads, "degeneracy", "-f", "el", "--core-numbers", alone}, text)
                  .exit_code,
              0);
    ASSERT_EQ(RunSgraph({"-t", threads, "degeneracy", "-f", "el", "-s", dir / "deg",
                         "--core-numbers", saved},
                        text)
                  .exit_code,
              0);
    const Values order = ReadArray(dir / "deg/degen_order.dat");
    const Values core_values = ReadArray(dir / "deg/kcoresize.dat");
    std::vector<uint64_t> core(order.size());
    // Entry k belongs to the node taken at step k, so it is stored under that node's id. An order
    // starting 5, 4 with values 1, 1 gives nodes 5 and 4 the core number 1.
    for (uint64_t k = 0; k < order.size(); ++k) core[order[k]] = core_values[k];
    std::string expected;
    for (uint64_t i = 0; i < core.size(); ++i)
      expected += std::to_string(i) + " " + std::to_string(core[i]) + "\n";
    // Both files are held against the saved folder, which shows that they agree with it, not that
    // the values are right; the tiny graph above and the real graph test check those.
    EXPECT_TRUE(ReadFile(alone) == expected) << threads;
    EXPECT_TRUE(ReadFile(saved) == expected) << threads;
  }
  // A file that cannot be written ends the run after the result lines.
  const RunResult blocked = Degeneracy("0 1\n", {"--core-numbers", dir / "missing/cores.txt"});
  EXPECT_EQ(blocked.exit_code, 1);
  EXPECT_EQ(blocked.ErrLines(), (Lines{Row("Degeneracy:   ", {1, 0}), Row("K-core size:  ", {2, 2}),
                                       "No such file or directory: outfile",
                                       dir / "missing/cores.txt: its folder does not exist; create "
                                             "the folder or name a file in another one"}));
}

}  // namespace
