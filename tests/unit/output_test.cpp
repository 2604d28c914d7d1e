// GoogleTest comes before io/output.h: its unqualified call write(fd, buf,
// count) would otherwise pick the `write` template.
// clang-format off
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
// clang-format on

#include "io/output.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_harness.h"
#include "flags.h"
#include "graph/graph.h"
#include "scoped_flags.h"
#include "scoped_threads.h"
#include "temp_dir.h"
#include "temp_files.h"
#include "test_graphs.h"
#include "util/parallel.h"

namespace {

// Runs `body` with the output redirected to a temporary file and returns the
// file's bytes.
template <typename Body>
std::string Written(Body body) {
  TempDir dir;
  {
    ChangeOutputFile output(dir / "out");
    body();
    output.Close();
  }
  return ReadFile(dir / "out");
}

TEST(DecimalText, UnsignedAndSignedValues) {
  const struct {
    uint64_t value;
    const char* text;
  } unsigned_cases[] = {{0, "0"},
                        {7, "7"},
                        {10, "10"},
                        {99, "99"},
                        {100, "100"},
                        {999, "999"},
                        {1000, "1000"},
                        {1005, "1005"},
                        {100000, "100000"},
                        {12345678, "12345678"},
                        {std::numeric_limits<uint64_t>::max(), "18446744073709551615"}};
  for (const auto& c : unsigned_cases)
    EXPECT_EQ(Written([&] { write(c.value); }), c.text) << c.value;

  const struct {
    int32_t value;
    const char* text;
  } signed_cases[] = {{0, "0"},
                      {-1, "-1"},
                      {-2147483647 - 1, "-2147483648"},
                      {2147483647, "2147483647"},
                      {-1005, "-1005"}};
  for (const auto& c : signed_cases) EXPECT_EQ(Written([&] { write(c.value); }), c.text) << c.value;
}

TEST(DecimalText, MixedValuesInArgumentOrder) {
  const uint32_t node = 4294967295u;
  EXPECT_EQ(Written([&] { write('\t', uint64_t{12}, "P6\n", node, '\n'); }),
            "\t12P6\n4294967295\n");
}

TEST(OutputBuffer, HandsOnFullBlocksAtOnce) {
  TempDir dir;
  const std::string path = dir / "out";
  struct stat st;
  {
    ChangeOutputFile output(path);
    // Until Close() the bytes go to the one temporary file of the folder.
    const std::vector<std::string> temps = TempFilesOf(getpid(), dir.path());
    ASSERT_EQ(temps.size(), 1u);
    const std::string temp = temps[0];
    const std::string block(kOutputBufferSize - 1, 'x');
    writeBytes(block.data(), block.size());
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    write('y');  // the 65536th byte fills the buffer
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(kOutputBufferSize));
    write('z');  // starts a new block, still pending
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(kOutputBufferSize));
    EXPECT_FALSE(FileExists(path));
    output.Close();
  }
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"out"});
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, static_cast<off_t>(kOutputBufferSize + 1));
}

TEST(OutputRedirection, NestedScopesEachGetTheirOwnBytes) {
  TempDir dir;
  {
    ChangeOutputFile outer(dir / "outer");
    write("before ");
    {
      ChangeOutputFile inner(dir / "inner");
      write("inside");
      inner.Close();
    }
    write("after");
    outer.Close();
  }
  EXPECT_EQ(ReadFile(dir / "outer"), "before after");
  EXPECT_EQ(ReadFile(dir / "inner"), "inside");
}

TEST(OutputRedirection, OpenAndWriteFailuresCarryTheSystemText) {
  TempDir dir;
  try {
    ChangeOutputFile output(dir / "missing/folder/file");
    FAIL() << "opened a file in a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "No such file or directory: outfile\n" +
                                         dir /
                                             "missing/folder/file: its folder does not exist; "
                                             "create the folder or name a file in another one");
  }
  try {
    ChangeOutputFile output("/dev/full");
    write("some bytes");
    output.Close();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No space left on device: close of /dev/full");
    return;
  }
  FAIL() << "a write to /dev/full passed as success";
}

// An error on its way out leaves the scope without Close(): nothing is
// thrown from the destructor, the pending bytes are dropped and the outer
// stream is current again.
TEST(OutputRedirection, ScopeLeftByAnErrorDropsItsPendingBytes) {
  TempDir dir;
  {
    ChangeOutputFile outer(dir / "outer");
    write("kept ");
    try {
      ChangeOutputFile inner(dir / "inner");
      write("dropped");
      throw std::runtime_error("refused");
    } catch (const std::runtime_error&) {
    }
    write("after");
    outer.Close();
  }
  EXPECT_EQ(ReadFile(dir / "outer"), "kept after");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"outer"});  // nothing of the inner file
}

// The graph writers at several thread counts against a plain sequential
// writer of each format: the bytes, the progress lines, and on a refused write
// or a refused list the error and the progress lines printed before it.

// What a writer leaves: the file, its progress lines as "name: count", and the
// error that ended it, if any.
struct WriterRun {
  std::string text;
  std::vector<std::string> progress;
  std::string error;
};

bool operator==(const WriterRun& a, const WriterRun& b) {
  return a.text == b.text && a.progress == b.progress && a.error == b.error;
}

std::ostream& operator<<(std::ostream& out, const WriterRun& run) {
  out << run.text.size() << " bytes, " << run.progress.size() << " progress lines";
  if (!run.progress.empty()) out << " ending \"" << run.progress.back() << "\"";
  return out << ", error \"" << run.error << "\"";
}

// Where a writer's bytes go: a file, or a stream that refuses one block with
// the given error (every block from the first on /dev/full; from the sixth on
// a file held to 5.5 blocks by the file size limit).
struct Sink {
  std::string name;
  uint64_t refused_block;
  std::string error;
};
constexpr uint64_t kNoBlock = ~uint64_t{0};

// The plain writer: text appended piece by piece, ticks counted one by one.
// The piece that reaches the last byte of the refused block fails, as the
// buffer hands a block on as soon as it is full.
class PlainWriter {
 public:
  explicit PlainWriter(const Sink& sink) : sink_(sink) {}

  void Write(const std::string& piece) {
    if (sink_.refused_block != kNoBlock &&
        run_.text.size() + piece.size() >= (sink_.refused_block + 1) * kOutputBufferSize)
      throw std::runtime_error(sink_.error);
    run_.text += piece;
  }
  void Begin(const std::string& name) {
    name_ = name;
    count_ = 0;
  }
  void Tick() {
    if (++count_ % 8192 == 0) Report();
  }
  void End() {
    Report();
    name_.clear();
  }

  // Runs the body; an error ends the current phase's progress first.
  template <typename Body>
  WriterRun Run(Body body) {
    try {
      body(*this);
    } catch (const std::runtime_error& e) {
      if (!name_.empty()) End();
      run_.error = e.what();
    }
    return run_;
  }

 private:
  void Report() { run_.progress.push_back(name_ + ": " + std::to_string(count_)); }

  const Sink& sink_;
  WriterRun run_;
  std::string name_;
  uint64_t count_ = 0;
};

std::string Line(uint64_t a, uint64_t b) {
  return std::to_string(a) + ' ' + std::to_string(b) + '\n';
}

// The writers refuse a target not below the node count, the first in list
// order, before their output is opened (the nde writer while it counts degrees).
void PlainCheckTargets(const Lists& lists) {
  for (uint64_t i = 0; i < lists.size(); ++i)
    for (const node_t v : lists[i])
      if (v >= lists.size())
        throw std::runtime_error("Neighbour out of range: node " + std::to_string(i) + " lists " +
                                 std::to_string(v) + ", but the graph has " +
                                 std::to_string(lists.size()) + " nodes");
}

void PlainEdgeLines(const Lists& lists, PlainWriter& out) {
  out.Begin("Outputting edges");
  for (uint64_t i = 0; i < lists.size(); ++i)
    for (const node_t v : lists[i])
      if (i < v) {
        out.Write(Line(i, v));
        out.Tick();
      }
  out.End();
}

void PlainEl(const Lists& lists, PlainWriter& out) {
  PlainCheckTargets(lists);
  PlainEdgeLines(lists, out);
}

void PlainTsv(const Lists& lists, PlainWriter& out) {
  PlainCheckTargets(lists);
  out.Begin("Outputting edges");
  for (uint64_t i = 0; i < lists.size(); ++i)
    for (const node_t v : lists[i])
      if (i < v) {
        const std::string a = std::to_string(i), b = std::to_string(v);
        out.Write(a + '\t' + b + "\t1\n" + b + '\t' + a + "\t1\n");
        out.Tick();
      }
  out.End();
}

void PlainOly(const Lists& lists, PlainWriter& out) {
  PlainCheckTargets(lists);
  uint64_t edges = 0;
  out.Begin("Counting edges");
  for (uint64_t i = 0; i < lists.size(); ++i)
    for (const node_t v : lists[i])
      if (i < v) {
        ++edges;
        out.Tick();
      }
  out.End();
  out.Write(Line(lists.size(), edges));
  PlainEdgeLines(lists, out);
}

void PlainNde(const Lists& lists, PlainWriter& out) {
  const uint64_t n = lists.size();
  std::vector<uint64_t> degrees(n);
  out.Begin("Computing degrees");
  for (uint64_t i = 0; i < n; ++i)
    for (const node_t v : lists[i]) {
      if (i < v) {
        if (v >= n)
          throw std::runtime_error("Neighbour out of range: node " + std::to_string(i) + " lists " +
                                   std::to_string(v) + ", but the graph has " + std::to_string(n) +
                                   " nodes");
        ++degrees[i];
        ++degrees[v];
      }
      out.Tick();
    }
  out.End();
  out.Write(std::to_string(n) + '\n');
  out.Begin("Outputting nodes");
  for (uint64_t i = 0; i < n; ++i) {
    out.Write(Line(i, degrees[i]));
    out.Tick();
  }
  out.End();
  PlainEdgeLines(lists, out);
}

const struct WriterCase {
  const char* format;
  void (*plain)(const Lists&, PlainWriter&);
} kWriters[] = {{"el", PlainEl}, {"tsv", PlainTsv}, {"oly", PlainOly}, {"nde", PlainNde}};

// The bytes are compared when the stream takes them all.
WriterRun PlainRun(const WriterCase& writer, const Lists& lists, const Sink& sink) {
  WriterRun run = PlainWriter(sink).Run([&](PlainWriter& out) { writer.plain(lists, out); });
  if (sink.refused_block != kNoBlock) run.text.clear();
  return run;
}

// Files written by this process stop growing at `bytes`: a write beyond that
// fails with "File too large" instead of raising the signal.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(uint64_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit previous_;
  void (*previous_handler_)(int);
};

// The registered writer of the format, to the sink.
WriterRun RealRun(const WriterCase& writer, const Lists& lists, const Sink& sink) {
  const InMemoryGraph graph = FromLists(lists);
  const ScopedFlags scoped;
  flags::output_file = sink.name;
  // A refused list leaves no file: the run starts without one.
  if (sink.refused_block == kNoBlock) std::remove(sink.name.c_str());
  WriterRun run;
  CommandRun progress;
  testing::internal::CaptureStderr();
  try {
    std::unique_ptr<ScopedFileSizeLimit> limit;
    if (sink.refused_block != kNoBlock && sink.name != "/dev/full")
      limit = std::make_unique<ScopedFileSizeLimit>(sink.refused_block * kOutputBufferSize + 100);
    Graph::Writers().at(writer.format)(&graph);
  } catch (const std::runtime_error& e) {
    run.error = e.what();
  }
  command_harness::SplitStandardError(testing::internal::GetCapturedStderr(), progress);
  run.progress = progress.progress;
  if (sink.refused_block == kNoBlock && FileExists(sink.name)) run.text = ReadFile(sink.name);
  return run;
}

constexpr unsigned kThreadCounts[] = {1, 2, 3, 8};

struct NamedLists {
  std::string name;
  Lists lists;
};

// Uniform and skewed (hubs whose lists span chunks), each edge once and in
// both lists, with outputs of many 64 KiB blocks; ids and targets of every
// length; no nodes, and nodes without edges.
std::vector<NamedLists> WriterGraphs() {
  std::mt19937_64 random(20261231);
  std::vector<NamedLists> graphs;
  for (const bool skewed : {false, true}) {
    const node_t nodes = 30000;
    const Edges edges = RandomEdges(random, nodes, 60000, skewed);
    const std::string name = skewed ? "skewed" : "uniform";
    graphs.push_back({name + ", each edge once", OrientedLists(nodes, edges)});
    graphs.push_back({name + ", in both lists", SymmetricLists(nodes, edges)});
  }
  graphs.push_back({"no nodes", {}});
  graphs.push_back({"no edges", Lists(5)});
  // Targets beyond the node count, as bin lists may hold: every writer refuses
  // the first one before it opens its output, the nde writer after counting
  // more than 8192 entries.
  Lists beyond = OrientedLists(20000, RandomEdges(random, 20000, 40000, false));
  beyond[9000].push_back(4294967295u);
  beyond[9000].push_back(1000000000u);
  beyond[15000].push_back(20000u);
  graphs.push_back({"targets beyond the node count", beyond});
  return graphs;
}

TEST(ParallelWriters, GiveTheBytesAndProgressOfThePlainWriterAtEveryThreadCount) {
  TempDir dir;
  const Sink file{dir / "out", kNoBlock, ""};
  for (const NamedLists& graph : WriterGraphs())
    for (const WriterCase& writer : kWriters) {
      const WriterRun expected = PlainRun(writer, graph.lists, file);
      for (const unsigned threads : kThreadCounts) {
        const ScopedThreads scoped(threads);
        EXPECT_EQ(RealRun(writer, graph.lists, file), expected)
            << writer.format << ", " << graph.name << ", " << threads << " threads";
      }
    }
}

TEST(ParallelWriters, NdeRefusesTheFirstTargetBeyondTheNodeCountInListOrder) {
  const std::vector<NamedLists> graphs = WriterGraphs();
  const Lists& beyond = graphs.back().lists;
  TempDir dir;
  const Sink file{dir / "out", kNoBlock, ""};
  const WriterRun expected = PlainRun(kWriters[3], beyond, file);
  ASSERT_EQ(expected.error,
            "Neighbour out of range: node 9000 lists 4294967295, but the graph has 20000 nodes");
  ASSERT_GT(expected.progress.size(), 1u);
  for (const unsigned threads : kThreadCounts) {
    const ScopedThreads scoped(threads);
    EXPECT_EQ(RealRun(kWriters[3], beyond, file), expected) << threads << " threads";
  }
}

// The count stops before the step that would have filled the refused block,
// whichever thread formatted that step and wherever in its chunk it lies.
TEST(ParallelWriters, StopAtTheSameStepWhenTheStreamRefusesABlock) {
  TempDir dir;
  const std::string limited = dir / "limited";
  const Sink sinks[] = {{"/dev/full", 0, "No space left on device: write to /dev/full"},
                        {limited, 5, "File too large: write to " + limited}};
  for (const Sink& sink : sinks)
    for (const NamedLists& graph : WriterGraphs())
      for (const WriterCase& writer : kWriters) {
        const WriterRun expected = PlainRun(writer, graph.lists, sink);
        if (expected.error != sink.error) continue;  // shorter than the refused block
        for (const unsigned threads : kThreadCounts) {
          const ScopedThreads scoped(threads);
          EXPECT_EQ(RealRun(writer, graph.lists, sink), expected)
              << sink.name << ", " << writer.format << ", " << graph.name << ", " << threads
              << " threads";
        }
      }
}

}  // namespace
