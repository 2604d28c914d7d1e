// triangle_counting and triangle_counting_finger through the executable: the
// triangle counts and work measures of small graphs, the progress line, and a
// real graph against a count by brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Writes each pair once with the smaller id first, n (n - 1) / 2 lines in all: 4 nodes give 6
// edges and, as any three nodes close a triangle, 4 triangles. 0 or 1 node gives an empty text.
std::string CompleteGraph(int nodes) {
  std::string el;
  for (int u = 0; u < nodes; ++u)
    for (int v = u + 1; v < nodes; ++v) el += std::to_string(u) + " " + std::to_string(v) + "\n";
  return el;
}

// Node 0 joined to 1 ... 16, and node 1 to 2, 9 and 16.
std::string SixteenAndThree() {
  // Two neighbour lists of very different length meet at the edge 0 1. Their common nodes 2, 9 and
  // 16 close the three triangles and lie near the start, in the middle and at the end of the
  // longer list.
  std::string el;
  for (int v = 1; v <= 16; ++v) el += "0 " + std::to_string(v) + "\n";
  return el + "1 2\n1 9\n1 16\n";
}

TEST(TriangleCounting, CountsAndWorkOfSmallGraphs) {
  const struct {
    const char* what;
    std::string el;
    uint64_t triangles;
    // The two commands count work differently, so each has its own figure; nullopt leaves the work
    // unchecked while the triangles are still compared.
    std::optional<uint64_t> block_work, finger_work;
  } cases[] = {
      {"no edges", "", 0, 0, 0},
      {"triangle", "0 1\n0 2\n1 2\n", 1, 2, 2},
      {"K4", CompleteGraph(4), 4, 8, 9},
      {"K5", CompleteGraph(5), 10, 20, std::nullopt},
      {"K6, where the block step runs", CompleteGraph(6), 20, 43, std::nullopt},
      {"sixteen entries against three", SixteenAndThree(), 3, 16, 17},
      {"two triangles", ReadFile(Fixture("tiny.el")), 2, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    for (const bool finger : {false, true}) {
      const RunResult run =
          RunSgraph({finger ? "triangle_counting_finger" : "triangle_counting", "-f", "el"}, c.el);
      const std::string what = std::string(c.what) + (finger ? " (finger)" : "");
      ASSERT_EQ(run.exit_code, 0) << what << ": " << run.err;
      const Lines lines = run.ErrLines();
      // Must stop the test on a mismatch, since both lines are indexed below.
      ASSERT_EQ(lines.size(), 2u) << what;
      EXPECT_EQ(lines[0], "Triangles:   " + std::to_string(c.triangles)) << what;
      const std::optional<uint64_t> work = finger ? c.finger_work : c.block_work;
      if (work) {
        EXPECT_EQ(lines[1], "Computation: " + std::to_string(*work)) << what;
      }
      EXPECT_EQ(run.out, "") << what;
    }
  }
}

TEST(TriangleCounting, OneProgressTickPerStoredEdgeBeforeTheResults) {
  for (const char* command : {"triangle_counting", "triangle_counting_finger"}) {
    const RunResult run = RunSgraph({command, "-i", Fixture("tiny.el")});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.Progress().back(), "Triangle counting: 6") << command;
    // A missing progress line gives npos, the largest value, and so fails the comparison.
    EXPECT_LT(run.err.find("Triangle counting:"), run.err.find("Triangles:")) << command;
  }
}

// Triangles u < v < w, found by looking up every w above v in both lists.
uint64_t BruteForceTriangles(const std::string& el) {
  // above[u] holds the neighbours of u with larger ids. The text must name the smaller id first
  // and be sorted without repeats, or the binary search below would miss or double count
  // triangles.
  std::vector<std::vector<uint64_t>> above;
  std::istringstream text(el);
  for (uint64_t u, v; text >> u >> v;) {
    // As u < v, a size of v + 1 makes both above[u] and the later lookup of above[v] valid.
    above.resize(std::max<uint64_t>(above.size(), v + 1));
    above[u].push_back(v);
  }
  uint64_t triangles = 0;
  // Each triangle is found once, from its smallest node. For edges 0 1, 0 2 and 1 2, list {1, 2}
  // with v = 1 looks up w = 2 and counts 1; v = 2 has nothing above it.
  for (const auto& list : above)
    for (const uint64_t v : list)
      for (const uint64_t w : above[v])
        triangles += std::binary_search(list.begin(), list.end(), w) ? 1 : 0;
  return triangles;
}

TEST(TriangleCounting, RealGraphsAgreeWithABruteForceCount) {
  for (const char* name : {"facebook_combined.txt.gz", "email-Eu-core.txt.gz"}) {
    const std::string dataset = Dataset(name);
    // Leaves the whole test, not just this pass of the loop.
    if (!FileExists(dataset)) GTEST_SKIP() << "dataset not available: " << dataset;
    // Converting first gives the brute force count the ordered edge list it relies on, whatever
    // the order of the dataset's own lines.
    const RunResult edges = RunSgraph({"convert", "-i", dataset, "-f", "el", "-F", "el"});
    ASSERT_EQ(edges.exit_code, 0) << edges.err;
    const std::string expected = "Triangles:   " + std::to_string(BruteForceTriangles(edges.out));
    for (const char* command : {"triangle_counting", "triangle_counting_finger"}) {
      const RunResult run = RunSgraph({command, "-i", dataset, "-f", "el"});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(run.ErrLines().front(), expected) << name << ", " << command;
    }
  }
}

}  // namespace
