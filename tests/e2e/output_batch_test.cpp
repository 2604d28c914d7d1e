// The outputs of one run are one batch: two that name one file are refused
// before anything is written, none is put in place before all are written, a
// run that fails leaves every old file as it was, and runs that write one
// folder at the same time leave it holding the files of one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// The files of a folder by name, with their bytes.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] =
        entry.is_directory() ? "(folder)" : ReadFile(entry.path().string());
  return files;
}

// "@" at the start of an argument stands for `folder`.
Lines Placed(const Lines& args, const std::string& folder) {
  Lines placed;
  for (const std::string& arg : args)
    placed.push_back(arg[0] == '@' ? folder + arg.substr(1) : arg);
  return placed;
}

// A degeneracy and a drawing folder of the tiny graph in `dir`.
void MakeFolders(const TempDir& dir) {
  ASSERT_EQ(RunSgraph({"degeneracy", "-i", Fixture("tiny.el"), "-s", dir / "deg"}).exit_code, 0);
  ASSERT_EQ(RunSgraph({"drawing_info", "-i", Fixture("tiny.el"), "-d", dir / "deg", "--save",
                       dir / "draw"})
                .exit_code,
            0);
}

TEST(OutputBatch, TwoOutputsOfOneFileAreRefusedBeforeAnythingIsWritten) {
  TempDir inputs;
  MakeFolders(inputs);
  const std::string tiny = Fixture("tiny.el");
  const struct {
    const char* what;
    Lines args;       // "@" stands for the case's folder
    Lines old_files;  // there before the run, each holding "old"; a folder ends in '/'
    std::string first, second;
  } cases[] = {
      {"the core numbers over a file of the degeneracy folder",
       {"degeneracy", "-i", tiny, "-s", "@", "--core-numbers", "@/degen_order.dat"},
       {"degen_order.dat", "kcoresize.dat", "rev_degen_order.dat"},
       "@/degen_order.dat",
       "@/degen_order.dat"},
      {"the core numbers in a degeneracy folder not made yet",
       {"degeneracy", "-i", tiny, "-s", "@/new", "--core-numbers", "@/new/./kcoresize.dat"},
       {},
       "@/new/kcoresize.dat",
       "@/new/./kcoresize.dat"},
      {"the labels over the graph",
       {"permute", "-i", tiny, "--by-degree", "-o", "@/g.el", "--save-permutation", "@/g.el"},
       {"g.el"},
       "@/g.el",
       "@/g.el"},
      {"the ids over the graph, by another spelling",
       {"convert", "-i", tiny, "-o", "@/g.el", "--save-ids", "@/sub/../g.el"},
       {"g.el", "sub/"},
       "@/g.el",
       "@/sub/../g.el"},
      {"the ids over the degree histogram",
       {"info", "-i", tiny, "--degree-histogram", "@/h.txt", "--save-ids", "@/h.txt"},
       {"h.txt"},
       "@/h.txt",
       "@/h.txt"},
      {"the node count over the picture",
       {"drawing", "-d", inputs / "deg", "--drawing", inputs / "draw", "--output", "@/p.ppm",
        "--nodes-output", "@/p.ppm"},
       {},
       "@/p.ppm",
       "@/p.ppm"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const std::string& name : c.old_files) {
      if (name.back() == '/')
        std::filesystem::create_directory(dir / name);
      else
        WriteFile(dir / name, "old");
    }
    const auto before = Contents(dir.path());
    const RunResult run = RunSgraph(Placed(c.args, dir.path()));
    const std::string first = Placed({c.first}, dir.path())[0];
    const std::string second = Placed({c.second}, dir.path())[0];
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(run.ErrLines(),
              (Lines{"Two outputs of this run are the same file: " + first + " and " + second,
                     second + ": one would replace the other; give each output a file of its own"}))
        << c.what;
    EXPECT_EQ(run.Progress(), Lines{}) << c.what;  // refused before the input is read
    EXPECT_EQ(Contents(dir.path()), before) << c.what;
  }
}

// The first outputs are written, the last cannot be created (its folder is
// missing): none is put in place.
TEST(OutputBatch, WhenALaterOutputFailsEveryOldFileStays) {
  TempDir inputs;
  MakeFolders(inputs);
  const std::string tiny = Fixture("tiny.el");
  const struct {
    const char* what;
    Lines args;  // "@" stands for the case's folder
    Lines old_files;
  } cases[] = {
      {"the graph before its labels",
       {"permute", "-i", tiny, "--by-degree", "-o", "@/g.el", "--save-permutation",
        "@/missing/labels"},
       {"g.el"}},
      {"the ids before the graph",
       {"convert", "-i", tiny, "--save-ids", "@/ids.txt", "-o", "@/missing/g.el"},
       {"ids.txt"}},
      {"a subgraph before its ids",
       {"subgraph", "-i", tiny, "--k-core", "1", "-o", "@/g.el", "--save-ids", "@/missing/ids"},
       {"g.el"}},
      {"a degeneracy folder before the core numbers",
       {"degeneracy", "-i", tiny, "-s", "@", "--core-numbers", "@/missing/cores.txt"},
       {"degen_order.dat", "kcoresize.dat", "rev_degen_order.dat"}},
      {"the ids before the degree histogram",
       {"info", "-i", tiny, "--save-ids", "@/ids.txt", "--degree-histogram", "@/missing/h.txt"},
       {"ids.txt"}},
      {"the node count before the picture",
       {"drawing", "-d", inputs / "deg", "--drawing", inputs / "draw", "--nodes-output",
        "@/nodes.txt", "--output", "@/missing/p.ppm"},
       {"nodes.txt"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const std::string& name : c.old_files) WriteFile(dir / name, "old");
    const auto before = Contents(dir.path());
    const RunResult run = RunSgraph(Placed(c.args, dir.path()));
    EXPECT_EQ(run.exit_code, 1) << c.what;
    const Lines lines = run.ErrLines();
    ASSERT_GE(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines[lines.size() - 2], "No such file or directory: outfile") << c.what;
    EXPECT_EQ(Contents(dir.path()), before) << c.what;
  }
}

// Two runs of different graphs write one folder at the same time, round after
// round; after each round the folder holds the files of one run, all of them.
TEST(OutputBatch, RunsWritingOneFolderAtOnceLeaveTheFilesOfOneOfThem) {
  TempDir dir;
  // Two graphs of one size, so that the runs take about as long.
  Lines graphs;
  for (const uint64_t step : {7919, 7907}) {
    std::string edges;
    for (uint64_t k = 0; k < 3000; ++k)
      edges += std::to_string(k) + ' ' + std::to_string((k * step + 13) % 3000) + '\n';
    graphs.push_back(dir / ("g" + std::to_string(step) + ".el"));
    WriteFile(graphs.back(), edges);
  }
  const struct {
    const char* what;
    Lines args;  // "@" stands for the graph, "%" for the folder written
  } commands[] = {
      {"degeneracy", {"degeneracy", "-i", "@", "-s", "%"}},
      {"drawing_info", {"drawing_info", "-i", "@", "-d", "@.deg", "--save", "%"}},
  };
  for (const auto& command : commands) {
    std::vector<std::map<std::string, std::string>> expected;
    for (const std::string& graph : graphs) {
      ASSERT_EQ(RunSgraph({"degeneracy", "-i", graph, "-s", graph + ".deg"}).exit_code, 0);
      const std::string alone = graph + "." + command.what;
      Lines args;
      for (const std::string& arg : command.args)
        args.push_back(arg[0] == '@' ? graph + arg.substr(1) : arg == "%" ? alone : arg);
      ASSERT_EQ(RunSgraph(args).exit_code, 0) << command.what;
      expected.push_back(Contents(alone));
    }
    const std::string shared = dir / command.what;
    for (int round = 0; round < 10; ++round) {
      std::vector<std::thread> runs;
      for (const std::string& graph : graphs) {
        runs.emplace_back([&, graph] {
          Lines args;
          for (const std::string& arg : command.args)
            args.push_back(arg[0] == '@' ? graph + arg.substr(1) : arg == "%" ? shared : arg);
          const RunResult run = RunSgraph(args);
          EXPECT_EQ(run.exit_code, 0) << command.what << run.err;
        });
      }
      for (std::thread& run : runs) run.join();
      const auto files = Contents(shared);
      EXPECT_TRUE(files == expected[0] || files == expected[1])
          << command.what << ", round " << round << ": a mixed folder";
    }
  }
}

}  // namespace
