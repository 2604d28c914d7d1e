// Every command and format at one thread and at several: the same exit
// status, standard output, messages, progress lines (all but their times) and
// output files, byte for byte, on a graph large enough to be split into many
// chunks and to print intermediate progress lines; and the thread option.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "archives.h"
#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

// Skewed edges (a few hubs, many nodes of low degree) with repeats and
// self-loops, as text.
std::string SkewedEdgeText(uint32_t nodes, uint32_t records, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<double> weights(nodes);
  for (uint32_t i = 0; i < nodes; ++i) weights[i] = 1.0 / (i + 1);
  std::discrete_distribution<uint32_t> pick(weights.begin(), weights.end());
  std::string text;
  for (uint32_t k = 0; k < records; ++k) {
    const uint32_t u = pick(random), v = random() % 4 == 0 ? random() % nodes : pick(random);
    text += std::to_string(u) + " " + std::to_string(v) + "\n";
  }
  return text;
}

// Every file under the folder, as "name: bytes", sorted by name.
std::vector<std::string> FolderFiles(const std::string& folder, const std::string& prefix = "") {
  std::vector<std::string> files;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return files;
  for (dirent* entry; (entry = readdir(dir)) != nullptr;) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    if (entry->d_type == DT_DIR) {
      for (const std::string& file : FolderFiles(path, prefix + name + "/")) files.push_back(file);
    } else {
      files.push_back(prefix + name + ": " + ReadFile(path));
    }
  }
  closedir(dir);
  std::sort(files.begin(), files.end());
  return files;
}

struct Job {
  const char* what;
  std::vector<std::string> args;  // "@in/" and "@out/" stand for the input and output folders
  bool piped = false;             // the text graph on standard input
  int exit_code = 0;
  const char* piped_input = "";  // an input file on standard input instead of the text
};

std::vector<std::string> Expand(const std::vector<std::string>& args, const std::string& in,
                                const std::string& out) {
  std::vector<std::string> expanded;
  for (std::string arg : args) {
    if (arg.rfind("@in/", 0) == 0) arg = in + "/" + arg.substr(4);
    if (arg.rfind("@out/", 0) == 0) arg = out + "/" + arg.substr(5);
    expanded.push_back(arg);
  }
  return expanded;
}

class AtEveryThreadCount : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    inputs_ = new TempDir;
    const std::string text = SkewedEdgeText(30000, 120000, 5);
    WriteFile(*inputs_ / "g.el", text);
    ASSERT_EQ(std::system(("gzip -c " + *inputs_ / "g.el > " + *inputs_ / "g.el.gz").c_str()), 0);
    for (const char* to : {"bin", "bin64", "sym", "tsv", "nde", "oly", "mtx"})
      ASSERT_EQ(
          RunSgraph({"-t", "1", "convert", *inputs_ / "g.el", *inputs_ / "g." + std::string(to)})
              .exit_code,
          0);
    ASSERT_EQ(
        RunSgraph({"-t", "1", "degeneracy", *inputs_ / "g.el", "-s", *inputs_ / "deg"}).exit_code,
        0);
    ASSERT_EQ(RunSgraph({"-t", "1", "drawing_info", *inputs_ / "g.bin", "-d", *inputs_ / "deg",
                         "--save", *inputs_ / "draw"})
                  .exit_code,
              0);
    // Labels that reverse the ids, 32 bits each; and a few nodes to highlight.
    std::vector<uint32_t> reverse(30000);
    for (uint32_t i = 0; i < reverse.size(); ++i) reverse[i] = 29999 - i;
    WriteFile(*inputs_ / "reverse.perm", Words(reverse));
    WriteFile(*inputs_ / "highlight.txt", "0 1 2 3 5 8 13 21 34 55 89 144\n");
    // A bin file whose lists stop being in oriented form after 20000 entries.
    std::string bin = ReadFile(*inputs_ / "g.bin");
    const size_t targets = 12 + 4 * (30000 + 1);
    bin.replace(targets + 4 * 20000, 4, Words({0}));
    WriteFile(*inputs_ / "broken.bin", bin);
    // In blocks, which are decoded side by side.
    ASSERT_EQ(
        std::system(("xz -T2 --block-size=200KiB -c " + *inputs_ / "g.el > " + *inputs_ / "g.el.xz")
                        .c_str()),
        0);
    ASSERT_EQ(std::system(("zstd -q -c " + *inputs_ / "g.mtx > " + *inputs_ / "g.mtx.zst").c_str()),
              0);
    // Text whose last record names an id no graph can hold.
    WriteFile(*inputs_ / "huge.el", text + "5 4294967295\n");
    // Archives as the collections ship them.
    WriteFile(*inputs_ / "g.tar",
              Archived(ArchiveLayout::kPax, {{"g/README", "x\n"}, {"g/g.el", text}}));
    WriteFile(*inputs_ / "g.zip", Archived(ArchiveLayout::kZipDeflated, {{"g/g.el", text}}));
    WriteFile(*inputs_ / "konect.tar",
              Archived(ArchiveLayout::kGnu, {{"g/README.g", "x\n"},
                                             {"g/out.g", "% sym unweighted\n" + text},
                                             {"g/meta.g", "y\n"}}));
    WriteFile(*inputs_ / "mtx.tar",
              Archived(ArchiveLayout::kUstar, {{"g/g.mtx.zst", ReadFile(*inputs_ / "g.mtx.zst")}}));
    WriteFile(*inputs_ / "two.tar",
              Archived(ArchiveLayout::kUstar, {{"g/g.el", text}, {"g/h.el", text}}));
    ASSERT_EQ(std::system(("gzip -c " + *inputs_ / "g.tar > " + *inputs_ / "g.tar.gz").c_str()), 0);
    ASSERT_EQ(std::system(
                  ("bzip2 -c " + *inputs_ / "konect.tar > " + *inputs_ / "konect.tar.bz2").c_str()),
              0);
  }
  static void TearDownTestSuite() { delete inputs_; }

  static TempDir* inputs_;
};

TempDir* AtEveryThreadCount::inputs_ = nullptr;

TEST_F(AtEveryThreadCount, EveryCommandAndFormatGivesTheSameBytes) {
  const std::vector<Job> jobs = {
      {"el to bin", {"convert", "@in/g.el", "@out/g.bin"}},
      {"el to el", {"convert", "@in/g.el", "@out/g.el"}},
      {"el to tsv", {"convert", "@in/g.el", "@out/g.tsv"}},
      {"el to nde", {"convert", "@in/g.el", "@out/g.nde"}},
      {"el to oly", {"convert", "@in/g.el", "@out/g.oly"}},
      {"gzip el to bin", {"convert", "@in/g.el.gz", "@out/g.bin"}},
      {"xz el to el", {"convert", "@in/g.el.xz", "@out/g.el"}},
      {"el to mtx", {"convert", "@in/g.el", "@out/g.mtx"}},
      {"mtx to oly", {"convert", "@in/g.mtx", "@out/g.oly"}},
      {"zstd mtx to bin", {"convert", "@in/g.mtx.zst", "@out/g.bin"}},
      {"el from standard input", {"convert", "-f", "el", "-F", "el"}, true},
      {"three sub-commands from standard input",
       {"--lines", "-f", "el", "info", "triangle_counting", "degeneracy"},
       true},
      {"bin to el", {"convert", "@in/g.bin", "@out/g.el"}},
      {"el to bin64", {"convert", "@in/g.el", "@out/g.bin64"}},
      {"el to sym", {"convert", "@in/g.el", "@out/g.sym"}},
      {"bin to sym", {"convert", "@in/g.bin", "@out/g.sym"}},
      {"sym to el", {"convert", "@in/g.sym", "@out/g.el"}},
      {"bin64 to el", {"convert", "@in/g.bin64", "@out/g.el"}},
      {"tsv to nde", {"convert", "@in/g.tsv", "@out/g.nde"}},
      {"nde to bin", {"convert", "@in/g.nde", "@out/g.bin"}},
      {"oly to tsv", {"convert", "@in/g.oly", "@out/g.tsv"}},
      {"degeneracy", {"degeneracy", "@in/g.el"}},
      {"degeneracy saved", {"degeneracy", "@in/g.nde", "-s", "@out/deg"}},
      {"degeneracy from sym", {"degeneracy", "@in/g.sym", "--core-numbers", "@out/cores.txt"}},
      {"degeneracy saved from sym", {"degeneracy", "@in/g.sym", "-s", "@out/deg"}},
      {"triangles", {"triangle_counting", "@in/g.bin"}},
      {"triangles from text", {"triangle_counting", "@in/g.el"}},
      {"triangles by finger search", {"triangle_counting_finger", "@in/g.bin"}},
      {"triangles from bin64", {"triangle_counting", "@in/g.bin64"}},
      {"triangles from sym", {"triangle_counting", "@in/g.sym"}},
      {"permute", {"permute", "@in/g.bin", "-p", "@in/reverse.perm", "@out/p.el"}},
      {"permute by degeneracy",
       {"permute", "@in/g.el", "-p", "@in/deg/rev_degen_order.dat", "--u64", "@out/p.bin"}},
      {"drawing_info", {"drawing_info", "@in/g.bin", "-d", "@in/deg", "--save", "@out/draw"}},
      {"drawing_info from sym",
       {"drawing_info", "@in/g.sym", "-d", "@in/deg", "--save", "@out/draw"}},
      {"subgraph k-core from sym", {"subgraph", "@in/g.sym", "--k-core", "2", "@out/s.sym"}},
      {"subgraph k-core",
       {"subgraph", "@in/g.bin", "--k-core", "2", "@out/s.el", "--save-ids", "@out/ids.txt"}},
      {"subgraph largest component", {"subgraph", "@in/g.el", "--largest-component", "@out/s.bin"}},
      {"drawing",
       {"drawing", "-d", "@in/deg", "--drawing", "@in/draw", "--output", "@out/g.ppm",
        "--highlight", "@in/highlight.txt", "--degen-thresh", "2", "--fraction-to-delete", "0.5",
        "--nodes-output", "@out/kept.txt"}},
      {"drawing as png",
       {"drawing", "-d", "@in/deg", "--drawing", "@in/draw", "--output", "@out/g.png"}},
      {"tar.gz el to bin", {"convert", "@in/g.tar.gz", "@out/g.bin"}},
      {"zip el to el", {"convert", "@in/g.zip", "@out/g.el"}},
      {"KONECT tar.bz2 by lines",
       {"-f", "el", "--lines", "convert", "@in/konect.tar.bz2", "@out/g.bin"}},
      {"zstd mtx in a tar to bin", {"convert", "@in/mtx.tar", "@out/g.bin"}},
      {"info on a tar.gz", {"info", "@in/g.tar.gz"}},
      {"tar.gz from standard input", {"convert", "-F", "el"}, false, 0, "g.tar.gz"},
      {"two graph members refused", {"convert", "@in/two.tar", "@out/g.bin"}, false, 1},
      {"el by lines", {"--lines", "convert", "@in/g.el", "@out/g.bin"}},
      {"gzip el by lines", {"--lines", "convert", "@in/g.el.gz", "@out/g.bin"}},
      {"tsv by lines", {"--lines", "convert", "@in/g.tsv", "@out/g.nde"}},
      {"info", {"info", "@in/g.el"}},
      {"components", {"components", "@in/g.bin", "--component-ids", "@out/ids.txt"}},
      {"core numbers", {"degeneracy", "@in/g.el", "--core-numbers", "@out/cores.txt"}},
      {"core numbers saved",
       {"degeneracy", "@in/g.nde", "-s", "@out/deg", "--core-numbers", "@out/cores.txt"}},
      {"triangles refused", {"triangle_counting", "@in/broken.bin"}, false, 1},
      {"line refused", {"--lines", "convert", "@in/huge.el", "@out/g.bin"}, false, 1},
      {"id refused", {"convert", "@in/huge.el", "@out/g.bin"}, false, 1},
  };
  const std::string text = ReadFile(*inputs_ / "g.el");
  for (const Job& job : jobs) {
    TempDir one, many;
    std::vector<std::string> args_one = {"-t", "1"}, args_many = {"-t", "3"};
    for (const std::string& arg : Expand(job.args, inputs_->path(), one.path()))
      args_one.push_back(arg);
    for (const std::string& arg : Expand(job.args, inputs_->path(), many.path()))
      args_many.push_back(arg);
    const std::string input = *job.piped_input != '\0' ? ReadFile(*inputs_ / job.piped_input)
                              : job.piped              ? text
                                                       : "";
    const RunResult at_one = RunSgraph(args_one, input);
    const RunResult at_many = RunSgraph(args_many, input);
    EXPECT_EQ(at_one.exit_code, job.exit_code) << job.what << ": " << at_one.err;
    EXPECT_EQ(at_many.exit_code, at_one.exit_code) << job.what;
    EXPECT_TRUE(at_many.out == at_one.out) << job.what << ": standard output differs";
    EXPECT_EQ(WithoutTimes(at_many.err), WithoutTimes(at_one.err)) << job.what;
    EXPECT_TRUE(FolderFiles(many.path()) == FolderFiles(one.path()))
        << job.what << ": output files differ";
    // The table only proves something where the work was split and reported.
    EXPECT_GT(at_one.Progress().size(), 2u) << job.what;
  }
}

TEST(ThreadOption, CountsBelowOneAndNonNumbersAreCommandLineErrors) {
  for (const char* bad : {"0", "-2", "many", ""}) {
    const RunResult run = RunSgraph({"-t", bad, "triangle_counting", Fixture("tiny.el")});
    EXPECT_EQ(run.exit_code, 104) << bad;
    EXPECT_EQ(run.ErrLines().at(0), std::string("Could not convert: -t,--threads = ") + bad);
  }
  const RunResult run = RunSgraph({"--threads", "64", "triangle_counting", Fixture("tiny.el")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.ErrLines(), (std::vector<std::string>{"Triangles:   2", "Computation: 9"}));
  EXPECT_NE(RunSgraph({"--help"}).out.find("-t,--threads UINT (Env:SGRAPH_THREADS)"),
            std::string::npos);
}

// More threads than the tool starts, and a bad count in the environment, are
// refused as the option's values are, each naming where the value came from;
// -t given beside the variable wins.
TEST(ThreadOption, RefusesMoreThanTheLimitAndNamesTheVariableAValueCameFrom) {
  struct Case {
    std::string environment;
    std::vector<std::string> args;
    int exit_code;
    std::string first_line;
  };
  const std::string limit = " is more than the 1024 threads allowed";
  const std::vector<Case> cases = {
      {"", {"-t", "1025"}, 104, "-t,--threads: 1025" + limit},
      {"",
       {"--threads", "18446744073709551616"},
       104,
       "-t,--threads: 18446744073709551616" + limit},
      {"SGRAPH_THREADS=2000 ", {}, 104, "SGRAPH_THREADS: 2000" + limit},
      {"SGRAPH_THREADS=many ", {}, 104, "Could not convert: SGRAPH_THREADS = many"},
      {"SGRAPH_THREADS=0 ", {}, 104, "Could not convert: SGRAPH_THREADS = 0"},
      {"SGRAPH_THREADS=many ", {"-t", "2"}, 0, "Triangles:   2"},
      {"SGRAPH_THREADS=2 ", {"-t", "many"}, 104, "Could not convert: -t,--threads = many"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"triangle_counting", Fixture("tiny.el")});
    const RunResult run = RunSgraphInShell("unset SGRAPH_THREADS; " + c.environment, args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.environment << c.first_line;
    ASSERT_FALSE(run.ErrLines().empty()) << c.first_line;
    EXPECT_EQ(run.ErrLines().at(0), c.first_line);
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Threads whose stacks do not fit in the address space: one line of ours
// before any work, instead of the OpenMP runtime's abort in the middle. The
// stacks are those the runtime would make, of OMP_STACKSIZE when it is set.
TEST(ThreadOption, ThreadsTheSystemCannotStartAreRefusedBeforeTheWork) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  struct Case {
    std::string limits;
    std::string threads;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"ulimit -s 1000000; ulimit -v 4000000; ", "16", true},
      {"ulimit -v 1000000; OMP_STACKSIZE=200M ", "16", true},
      {"ulimit -v 1000000; OMP_STACKSIZE=1024k ", "64", false},
  };
  for (const Case& c : cases) {
    const RunResult run =
        RunSgraphInShell(c.limits, {"-t", c.threads, "triangle_counting", Fixture("tiny.el")});
    if (!c.refused) {
      EXPECT_EQ(run.exit_code, 0) << c.limits << run.err;
      continue;
    }
    EXPECT_EQ(run.exit_code, 1) << c.limits;
    EXPECT_EQ(run.ErrLines(), (std::vector<std::string>{"Cannot start " + c.threads +
                                                        " threads: Resource temporarily "
                                                        "unavailable; use -t with fewer threads"}))
        << c.limits;
    EXPECT_TRUE(run.Progress().empty()) << c.limits;
  }
}

// The value of the OpenMP runtime's last line "  <name> = '<value>'" (each
// image of the program that loads it prints its settings under
// OMP_DISPLAY_ENV), or "" without one.
std::string LastRuntimeSetting(const std::string& err, const std::string& name) {
  const std::string start = "  " + name + " = '";
  const size_t at = err.rfind(start);
  if (at == std::string::npos) return "";
  const size_t begin = at + start.size();
  return err.substr(begin, err.find('\'', begin) - begin);
}

// Waiting threads sleep unless the environment says otherwise: the runtime
// itself reports the setting, and a variable the user set wins. The run that
// sets the default keeps its arguments and its standard input, a pipe; one
// started through the dynamic loader runs as it is.
TEST(WaitPolicy, WaitingThreadsSleepByDefaultAndAnExplicitSettingWins) {
  const struct {
    std::string environment;
    std::string policy, spin_count;
  } cases[] = {
      {"unset OMP_WAIT_POLICY GOMP_SPINCOUNT; ", "PASSIVE", "0"},
      {"unset GOMP_SPINCOUNT; export OMP_WAIT_POLICY=active; ", "ACTIVE", "30000000000"},
      {"unset OMP_WAIT_POLICY; export GOMP_SPINCOUNT=1000; ", "PASSIVE", "1000"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraphInShell(
        c.environment + "cat '" + Fixture("tiny.el") + "' | OMP_DISPLAY_ENV=verbose ",
        {"-t", "2", "-f", "el", "triangle_counting"});
    EXPECT_EQ(run.exit_code, 0) << c.environment << run.err;
    EXPECT_EQ(LastRuntimeSetting(run.err, "OMP_WAIT_POLICY"), c.policy) << c.environment;
    EXPECT_EQ(LastRuntimeSetting(run.err, "GOMP_SPINCOUNT"), c.spin_count) << c.environment;
    EXPECT_NE(run.err.find("Triangles:   2\nComputation: 9\n"), std::string::npos) << c.environment;
  }
  const std::string loader = "/lib64/ld-linux-x86-64.so.2";
  if (access(loader.c_str(), X_OK) != 0) return;
  const RunResult run = RunSgraphInShell("unset OMP_WAIT_POLICY GOMP_SPINCOUNT; " + loader + " ",
                                         {"-t", "2", "triangle_counting", Fixture("tiny.el")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.ErrLines(), (std::vector<std::string>{"Triangles:   2", "Computation: 9"}));
}

}  // namespace
