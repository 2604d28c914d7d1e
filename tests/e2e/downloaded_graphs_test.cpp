// The public graphs of the data sets folder read as downloaded (gzip, '#' or
// '%' comment lines, CRLF, extra columns), with --lines, and the Matrix Market
// files by their name: their size, what was dropped, their triangles and their
// degeneracy; one of them again after recompression with each other
// compressor, and two packed as their collections ship them (KONECT's
// .tar.bz2, Network Repository's .zip). Skipped when the folder is absent.
//
// Where the figures come from:
// - nodes (largest id + 1), records, self-loops and undirected edges: the
//   table of the folder's README.md;
// - density and degree histogram: a plain count in the test over the records
//   of the decompressed file (lines starting with '#' or '%' skipped);
// - triangles and degeneracy: a separate Python script that reads each gzip
//   file with its own parsing (lines whose first non-blank character is '#'
//   or '%' skipped, the first two fields of the others), counts triangles by
//   intersecting the sets of larger neighbours over every edge, and peels by
//   smallest degree from buckets. Its triangle counts of Wiki-Vote
//   (608,389), soc-Slashdot0902 (602,592) and out.opsahl-powergrid (651)
//   are those that SNAP and KONECT list for these graphs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "archives.h"
#include "plain_degrees.h"
#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

struct Downloaded {
  const char* file;
  bool comment_lines;
  uint64_t nodes, edges, records, self_loops, triangles, degeneracy;
};

const Downloaded kGraphs[] = {
    {"out.subelj_euroroad_euroroad.gz", true, 1175, 1417, 1417, 0, 32, 2},
    {"out.opsahl-powergrid.gz", true, 4942, 6594, 6594, 0, 651, 5},
    {"ca-GrQc.txt.gz", true, 26197, 14484, 28980, 12, 48260, 43},
    {"email-Eu-core.txt.gz", false, 1005, 16064, 25571, 642, 105461, 34},
    {"facebook_combined.txt.gz", false, 4039, 88234, 88234, 0, 1612010, 115},
    {"Wiki-Vote.txt.gz", true, 8298, 100762, 103689, 0, 608389, 53},
    {"Email-Enron.txt.gz", true, 36692, 183831, 367662, 0, 727044, 43},
    {"soc-Slashdot0902.txt.gz", true, 82168, 504230, 948464, 78303, 602592, 55},
};

// The value of the result line with this label, "" when there is none.
std::string Value(const Lines& lines, const std::string& label) {
  for (const std::string& line : lines)
    if (line.compare(0, label.size(), label) == 0) {
      const size_t at = line.find_first_not_of(' ', label.size());
      return at == std::string::npos ? "" : line.substr(at, line.find(' ', at) - at);
    }
  return "";
}

TEST(DownloadedGraphs, ReadWithLinesTheyHaveTheirPublishedSizeTrianglesAndDegeneracy) {
  for (const Downloaded& g : kGraphs) {
    const std::string path = Dataset(g.file);
    if (!FileExists(path)) GTEST_SKIP() << "dataset not available: " << path;
    const RunResult run = RunSgraph(
        {"--quiet", "--lines", "-f", "el", "-i", path, "info", "triangle_counting", "degeneracy"});
    ASSERT_EQ(run.exit_code, 0) << g.file << ": " << run.err;
    const Lines lines = run.ErrLines();
    EXPECT_EQ(Value(lines, "Nodes:"), std::to_string(g.nodes)) << g.file;
    EXPECT_EQ(Value(lines, "Edges:"), std::to_string(g.edges)) << g.file;
    EXPECT_EQ(Value(lines, "Records:"), std::to_string(g.records)) << g.file;
    EXPECT_EQ(Value(lines, "Self-loops dropped:"), std::to_string(g.self_loops)) << g.file;
    EXPECT_EQ(Value(lines, "Repeats dropped:"), std::to_string(g.records - g.self_loops - g.edges))
        << g.file;
    EXPECT_EQ(Value(lines, "Triangles:"), std::to_string(g.triangles)) << g.file;
    EXPECT_EQ(Value(lines, "Degeneracy:"), std::to_string(g.degeneracy)) << g.file;
  }
}

// The first two fields of every line that does not start with '#' or '%'.
std::vector<std::pair<uint64_t, uint64_t>> RecordsOf(const std::string& text) {
  std::vector<std::pair<uint64_t, uint64_t>> records;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '%') continue;
    std::istringstream fields(line);
    uint64_t u = 0, v = 0;
    if (fields >> u >> v) records.emplace_back(u, v);
  }
  return records;
}

TEST(DownloadedGraphs, DensityAndDegreeHistogramAgreeWithAPlainCountOfTheRecords) {
  for (const char* file : {"facebook_combined.txt.gz", "Email-Enron.txt.gz", "ca-GrQc.txt.gz"}) {
    const std::string path = Dataset(file);
    if (!FileExists(path)) GTEST_SKIP() << "dataset not available: " << path;
    TempDir dir;
    ASSERT_EQ(std::system(("gzip -dc '" + path + "' > '" + dir / "g.txt" + "'").c_str()), 0);
    const PlainDegrees plain = DegreesOf(RecordsOf(ReadFile(dir / "g.txt")));
    const RunResult run = RunSgraph({"--quiet", "--lines", "-f", "el", "-i", path, "info",
                                     "--degree-histogram", dir / "histogram"});
    ASSERT_EQ(run.exit_code, 0) << file << ": " << run.err;
    EXPECT_EQ(Value(run.ErrLines(), "Density:"), PlainDensity(plain)) << file;
    EXPECT_EQ(ReadFile(dir / "histogram"), PlainHistogram(plain)) << file;
  }
}

// Without --lines the files read by the number rule, with a warning for
// those that start with a comment line.
TEST(DownloadedGraphs, WithoutLinesAFileThatStartsWithACommentLineIsWarnedOf) {
  for (const Downloaded& g : kGraphs) {
    const std::string path = Dataset(g.file);
    if (!FileExists(path)) GTEST_SKIP() << "dataset not available: " << path;
    const RunResult run = RunSgraph({"--quiet", "-f", "el", "-i", path, "info"});
    ASSERT_EQ(run.exit_code, 0) << g.file << ": " << run.err;
    const std::string warning = "Warning: " + path +
                                " starts with a comment line; its numbers are read as node ids "
                                "(use --lines to skip comment lines)";
    EXPECT_EQ(run.ErrLines().front() == warning, g.comment_lines) << g.file;
  }
}

// With --compact the ids that occur are numbered from 0: ca-GrQc has the
// 5,242 nodes its publisher gives (one of them with only a self-loop), a
// 1-based KONECT file loses its node 0; the edges and triangles stay.
TEST(DownloadedGraphs, WithCompactSparseAndOneBasedIdsGiveThePublishedNodeCount) {
  const struct {
    const char* file;
    uint64_t nodes, edges, triangles;
  } cases[] = {
      {"ca-GrQc.txt.gz", 5242, 14484, 48260},
      {"out.opsahl-powergrid.gz", 4941, 6594, 651},
  };
  for (const auto& g : cases) {
    const std::string path = Dataset(g.file);
    if (!FileExists(path)) GTEST_SKIP() << "dataset not available: " << path;
    const RunResult run = RunSgraph(
        {"--quiet", "--lines", "--compact", "-f", "el", "-i", path, "info", "triangle_counting"});
    ASSERT_EQ(run.exit_code, 0) << g.file << ": " << run.err;
    const Lines lines = run.ErrLines();
    EXPECT_EQ(Value(lines, "Nodes:"), std::to_string(g.nodes)) << g.file;
    EXPECT_EQ(Value(lines, "Edges:"), std::to_string(g.edges)) << g.file;
    EXPECT_EQ(Value(lines, "Triangles:"), std::to_string(g.triangles)) << g.file;
  }
}

// The Matrix Market files: the format from the name, the node count from the
// size line (ids 1-based), no line mode needed.
TEST(DownloadedGraphs, MatrixMarketFilesReadByTheirNameHaveTheirSizeTrianglesAndDegeneracy) {
  const struct {
    const char* file;
    uint64_t nodes, edges, triangles, degeneracy;
  } cases[] = {
      {"soc-dolphins.mtx.gz", 62, 159, 95, 4},
      {"road-usroads.mtx.gz", 129164, 165435, 4237, 3},
  };
  for (const auto& g : cases) {
    const std::string path = Dataset(g.file);
    if (!FileExists(path)) GTEST_SKIP() << "dataset not available: " << path;
    const RunResult run =
        RunSgraph({"--quiet", "-i", path, "info", "triangle_counting", "degeneracy"});
    ASSERT_EQ(run.exit_code, 0) << g.file << ": " << run.err;
    const Lines lines = run.ErrLines();
    EXPECT_EQ(Value(lines, "Nodes:"), std::to_string(g.nodes)) << g.file;
    EXPECT_EQ(Value(lines, "Edges:"), std::to_string(g.edges)) << g.file;
    EXPECT_EQ(Value(lines, "Triangles:"), std::to_string(g.triangles)) << g.file;
    EXPECT_EQ(Value(lines, "Degeneracy:"), std::to_string(g.degeneracy)) << g.file;
  }
}

// A downloaded file recompressed by each compressor's own tool reads as the
// gzip original does, whatever its name says.
TEST(DownloadedGraphs, RecompressedCopiesReadAsTheOriginal) {
  const std::string path = Dataset("Wiki-Vote.txt.gz");
  if (!FileExists(path)) GTEST_SKIP() << "dataset not available: " << path;
  const std::vector<std::string> args = {"--quiet", "--lines", "-f",
                                         "el",      "info",    "triangle_counting"};
  std::vector<std::string> original = args;
  original.insert(original.begin() + 4, {"-i", path});
  const RunResult expected = RunSgraph(original);
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  const TempDir dir;
  for (const char* tool : {"bzip2", "xz", "zstd -q"}) {
    const std::string copy = dir / ("Wiki-Vote." + std::string(tool).substr(0, 4));
    ASSERT_EQ(std::system(("gzip -dc '" + path + "' | " + tool + " -c > '" + copy + "'").c_str()),
              0)
        << tool;
    std::vector<std::string> recompressed = args;
    recompressed.insert(recompressed.begin() + 4, {"-i", copy});
    const RunResult run = RunSgraph(recompressed);
    ASSERT_EQ(run.exit_code, 0) << tool << ": " << run.err;
    EXPECT_EQ(MessageLines(WithoutInputLine(run.err)), MessageLines(WithoutInputLine(expected.err)))
        << tool;
  }
}

// KONECT's folder in a .tar.bz2 and Network Repository's .zip of one .mtx,
// made from the files of the folder: the results of the files read plain.
TEST(DownloadedGraphs, PackedAsTheirCollectionsShipThemTheyReadAsTheirFiles) {
  const std::string konect = Dataset("out.opsahl-powergrid.gz");
  const std::string mtx = Dataset("road-usroads.mtx.gz");
  if (!FileExists(konect) || !FileExists(mtx)) GTEST_SKIP() << "datasets not available";
  const TempDir dir;
  const auto unzipped = [&](const std::string& path) {
    EXPECT_EQ(std::system(("gzip -dc '" + path + "' > '" + dir / "plain" + "'").c_str()), 0);
    return ReadFile(dir / "plain");
  };
  const std::string folder = "opsahl-powergrid/";
  WriteFile(dir / "konect.tar",
            Archived(ArchiveLayout::kGnu, {{folder + "README.opsahl-powergrid", "about\n"},
                                           {folder + "meta.opsahl-powergrid", "n: 4941\n"},
                                           {folder + "out.opsahl-powergrid", unzipped(konect)}}));
  const std::string tar_bz2 = dir / "download.tsv.opsahl-powergrid.tar.bz2";
  ASSERT_EQ(std::system(("bzip2 -c '" + dir / "konect.tar" + "' > '" + tar_bz2 + "'").c_str()), 0);
  const std::string zip = dir / "road-usroads.zip";
  WriteFile(zip, Archived(ArchiveLayout::kZipDeflated, {{"road-usroads.mtx", unzipped(mtx)}}));
  const struct {
    std::vector<std::string> options;
    std::string archive, file;
  } cases[] = {
      {{"--lines", "-f", "el"}, tar_bz2, konect},
      {{}, zip, mtx},
  };
  for (const auto& c : cases) {
    std::vector<std::string> archived = c.options, plain = c.options;
    for (const char* arg : {"--quiet", "info", "triangle_counting", "degeneracy"}) {
      archived.push_back(arg);
      plain.push_back(arg);
    }
    archived.insert(archived.end(), {"-i", c.archive});
    plain.insert(plain.end(), {"-i", c.file});
    const RunResult from_file = RunSgraph(plain), from_archive = RunSgraph(archived);
    ASSERT_EQ(from_file.exit_code, 0) << from_file.err;
    EXPECT_EQ(from_archive.exit_code, 0) << c.archive << ": " << from_archive.err;
    EXPECT_EQ(WithoutInputLine(from_archive.err), WithoutInputLine(from_file.err)) << c.archive;
  }
}

// The clustering of three of them against a separate Python script: the same
// reading as above, the triangles of every node from the sets of larger
// neighbours over every edge, 3 T / W as an exact fraction, and the average
// of the local coefficients over all nodes (largest id + 1; 0 below degree 2)
// summed with math.fsum. ca-GrQc's isolated ids count as nodes of
// coefficient 0.
TEST(DownloadedGraphs, ClusteringAtOneThreadAndAtThreeIsThatOfAnotherProgram) {
  const struct {
    const char* file;
    const char *triangles, *wedges, *transitivity, *average;
  } cases[] = {
      {"facebook_combined.txt.gz", "1612010", "9314849", "0.519174278", "0.605546719"},
      {"Email-Enron.txt.gz", "727044", "25566893", "0.085310796", "0.496982560"},
      {"ca-GrQc.txt.gz", "48260", "229867", "0.629842474", "0.105979728"},
  };
  for (const auto& g : cases) {
    const std::string path = Dataset(g.file);
    if (!FileExists(path)) GTEST_SKIP() << "dataset not available: " << path;
    for (const char* threads : {"1", "3"}) {
      const RunResult run =
          RunSgraph({"--quiet", "--lines", "-f", "el", "-t", threads, "-i", path, "clustering"});
      ASSERT_EQ(run.exit_code, 0) << g.file << ": " << run.err;
      const Lines lines = run.ErrLines();
      EXPECT_EQ(Value(lines, "Triangles:"), g.triangles) << g.file;
      EXPECT_EQ(Value(lines, "Wedges:"), g.wedges) << g.file;
      EXPECT_EQ(Value(lines, "Transitivity:"), g.transitivity) << g.file;
      EXPECT_EQ(Value(lines, "Average clustering:"), g.average) << g.file;
    }
  }
}

}  // namespace
