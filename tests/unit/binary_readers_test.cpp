// The bin and bel readers called through the registry: the mapped graph's
// interface and the read options each reader accepts.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flags.h"
#include "formats/csr_layout.h"
#include "graph/graph.h"
#include "graph/in_memory_graph.h"
#include "scoped_entry_limit.h"
#include "scoped_flags.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lists = std::vector<std::vector<node_t>>;

std::unique_ptr<Graph> ReadFileAs(const std::string& format, const std::string& path, int options) {
  const ScopedFlags scoped;
  flags::input_file = path;
  return Graph::Readers().at(format)(options);
}

Lists ListsOf(const Graph& graph) {
  Lists lists;
  for (uint64_t i = 0; i < graph.size(); ++i)
    lists.emplace_back(graph.neighs(i).begin(), graph.neighs(i).end());
  return lists;
}

std::string ErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(MappedGraph, UsesTheArraysOfTheFileInPlace) {
  TempDir dir;
  WriteFile(dir / "g.bin", Words({0x44, 0, 3, 0, 2, 3, 3, 1, 2, 2}));
  const std::unique_ptr<Graph> graph = ReadFileAs("bin", dir / "g.bin", 0);
  EXPECT_EQ(graph->size(), 3u);
  EXPECT_EQ(ListsOf(*graph), (Lists{{1, 2}, {2}, {}}));
  EXPECT_EQ(graph->degree(0), 2u);
  EXPECT_EQ(graph->edges(), 3u);
  const Span<edge_t> offsets = graph->offset_data();
  EXPECT_EQ(std::vector<edge_t>(offsets.begin(), offsets.end()), (std::vector<edge_t>{0, 2, 3, 3}));
  EXPECT_EQ(graph->edge_data().size(), 3u);
  const std::string beyond =
      "3 < 3: i < size()\nstandard input: a list names node 3, but the graph has 3 nodes; the file "
      "is damaged, write it again from the graph's source";
  EXPECT_EQ(ErrorOf([&] { graph->degree(3); }), beyond);
  EXPECT_EQ(ErrorOf([&] { graph->neighs(3); }), beyond);
}

// Another program writing to the file during the run changes the targets the
// graph reads, never the bounds of its lists: those come from the offsets
// checked when the file was opened.
TEST(MappedGraph, KeepsTheOffsetsItCheckedWhenTheFileChangesLater) {
  TempDir dir;
  WriteFile(dir / "g.bin", Words({0x44, 0, 3, 0, 2, 3, 3, 1, 2, 2}));
  const std::unique_ptr<Graph> graph = ReadFileAs("bin", dir / "g.bin", 0);
  {
    std::fstream file(dir / "g.bin", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(12);
    file << Words({0, 0xFFFFFFF0, 0xFFFFFFFF, 0xFFFFFFFF, 7, 7, 7});
  }
  const Span<edge_t> offsets = graph->offset_data();
  EXPECT_EQ(std::vector<edge_t>(offsets.begin(), offsets.end()), (std::vector<edge_t>{0, 2, 3, 3}));
  EXPECT_EQ(graph->degree(0), 2u);
  EXPECT_EQ(graph->edges(), 3u);
  // The targets are still the file's, as it is now.
  EXPECT_EQ(ListsOf(*graph), (Lists{{7, 7}, {7}, {}}));
}

TEST(MappedGraph, RefusesBidirectionalReadingAndStandardInput) {
  TempDir dir;
  WriteFile(dir / "g.bin", Words({0x44, 0, 1, 0, 0}));
  const std::string refusal =
      "Reading bidirectional graphs in BIN format is not supported.: !(options & "
      "GraphReadOptions::BIDIRECTIONAL)\n";
  const std::string one_end =
      ": a bin file holds each edge once, in the list of one end, and this sub-command needs it "
      "in both; give it ";
  EXPECT_EQ(ErrorOf([&] { ReadFileAs("bin", dir / "g.bin", GraphReadOptions::BIDIRECTIONAL); }),
            refusal + dir / "g.bin" + one_end +
                "the sym file convert writes from it, which holds both (sgraph -i " +
                dir / "g.bin -o " +
                dir / "g.bin.sym convert), or the text file the graph was made from");
  // The option is checked before the file name, and both before the file.
  EXPECT_EQ(ErrorOf([&] { ReadFileAs("bin", "", GraphReadOptions::BIDIRECTIONAL); }),
            refusal + "standard input" + one_end + "the text file the graph was made from");
  EXPECT_EQ(
      ErrorOf([&] { ReadFileAs("bin", "", 0); }),
      "Reading from stdin in BIN format is not supported.: !flags::input_file.empty()\n"
      "standard input: a bin file is read in place, from a file with a name; give it with -i");
}

// The triangle 0 1 2 with the edge 2 3: 64-bit offsets as two words each.
const std::vector<uint32_t> kBin64Words = {0x48, 0, 4, 0, 0, 2, 0, 3, 0, 4, 0, 4, 0, 1, 2, 2, 3};
const std::vector<uint32_t> kSymWords = {0x148, 0, 4, 0, 0, 2, 0, 4, 0, 7, 0,
                                         8,     0, 1, 2, 0, 2, 0, 1, 3, 2};
const Lists kOneEnd = {{1, 2}, {2}, {3}, {}};

TEST(MappedGraph, Bin64IsReadAsItsBinIs) {
  TempDir dir;
  WriteFile(dir / "g.bin64", Words(kBin64Words));
  const std::unique_ptr<Graph> graph = ReadFileAs("bin64", dir / "g.bin64", 0);
  EXPECT_EQ(ListsOf(*graph), kOneEnd);
  const Span<edge_t> offsets = graph->offset_data();
  EXPECT_EQ(std::vector<edge_t>(offsets.begin(), offsets.end()),
            (std::vector<edge_t>{0, 2, 3, 4, 4}));
  EXPECT_FALSE(graph->ListsAreSymmetric());
}

// With BIDIRECTIONAL the file's lists in place, not taken as symmetric (the
// users that rely on it check); without, each edge once at its smaller end,
// as every other reader gives it.
TEST(MappedGraph, SymGivesBothEndsInPlaceOrEachEdgeAtItsSmallerEnd) {
  TempDir dir;
  WriteFile(dir / "g.sym", Words(kSymWords));
  const std::unique_ptr<Graph> both =
      ReadFileAs("sym", dir / "g.sym", GraphReadOptions::BIDIRECTIONAL);
  EXPECT_EQ(ListsOf(*both), (Lists{{1, 2}, {0, 2}, {0, 1, 3}, {2}}));
  EXPECT_FALSE(both->ListsAreSymmetric());
  EXPECT_EQ(both->HeldBytes(), 5 * sizeof(edge_t));
  const std::unique_ptr<Graph> one = ReadFileAs("sym", dir / "g.sym", 0);
  EXPECT_EQ(ListsOf(*one), kOneEnd);
  EXPECT_EQ(one->edges(), 4u);
}

TEST(MappedGraph, Bin64RefusesBothDirectionsAndNamesTheSymFile) {
  TempDir dir;
  WriteFile(dir / "g.bin64", Words(kBin64Words));
  EXPECT_EQ(ErrorOf([&] { ReadFileAs("bin64", dir / "g.bin64", GraphReadOptions::BIDIRECTIONAL); }),
            "Reading bidirectional graphs in BIN64 format is not supported.: !(options & "
            "GraphReadOptions::BIDIRECTIONAL)\n" +
                dir / "g.bin64" +
                ": a bin64 file holds each edge once, in the list of one end, and this sub-command "
                "needs it in both; give it the sym file convert writes from it, which holds both "
                "(sgraph -i " +
                dir / "g.bin64 -o " +
                dir / "g.bin64.sym convert), or the text file the graph was made from");
}

// Writes the lists to `path` in `format`; the error, or empty.
std::string WriteAs(const std::string& format, const Lists& lists, const std::string& path) {
  InMemoryGraph graph;
  graph.offsets_ = {0};
  for (const auto& list : lists) {
    graph.targets_.insert(graph.targets_.end(), list.begin(), list.end());
    graph.offsets_.push_back(static_cast<edge_t>(graph.targets_.size()));
  }
  const ScopedFlags scoped;
  flags::output_file = path;
  return ErrorOf([&] { Graph::Writers().at(format)(&graph); });
}

// A lower limit stands in for 2^32 - 1: the refusal comes before the output
// is opened, and bin64 writes the same graph.
TEST(CsrWriter, BinRefusesMoreEntriesThanItsOffsetsHoldAndNamesBin64) {
  TempDir dir;
  WriteFile(dir / "g.bin", "old");
  std::string error, wide;
  {
    const ScopedEntryLimit limit(3);
    error = WriteAs("bin", kOneEnd, dir / "g.bin");
    wide = WriteAs("bin64", kOneEnd, dir / "g.bin64");
  }
  EXPECT_EQ(error,
            "Too many adjacency entries for the bin format: 4 (its offsets hold at most 3)\n" +
                dir / "g.bin" +
                ": nothing was written; write the graph as bin64 (-F bin64, or a name ending in "
                ".bin64), whose offsets are 64-bit");
  EXPECT_EQ(ReadFile(dir / "g.bin"), "old");
  EXPECT_EQ(wide, "");
  EXPECT_EQ(ReadFile(dir / "g.bin64"), Words(kBin64Words));
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"g.bin", "g.bin64"}));
  EXPECT_EQ(WriteAs("bin", kOneEnd, dir / "g.bin"), "");
}

// Lists at their smaller end gain the other end by the scatter; lists in
// any other form (here both ends, unsorted, a repeat) are sorted both ways.
TEST(CsrWriter, SymHoldsEveryEdgeAtBothEndsWhateverTheFormOfTheLists) {
  TempDir dir;
  for (const Lists& lists : {kOneEnd, Lists{{2, 1}, {0, 2, 2}, {3}, {}}}) {
    EXPECT_EQ(WriteAs("sym", lists, dir / "g.sym"), "");
    EXPECT_EQ(ReadFile(dir / "g.sym"), Words(kSymWords));
  }
}

TEST(BelReader, ReadsBidirectionally) {
  TempDir dir;
  WriteFile(dir / "g.bel", Words({3, 2, 0, 0, 1, 1, 1}));
  EXPECT_EQ(ListsOf(*ReadFileAs("bel", dir / "g.bel", GraphReadOptions::BIDIRECTIONAL)),
            (Lists{{1, 2}, {0}, {0}}));
  EXPECT_EQ(ListsOf(*ReadFileAs("bel", dir / "g.bel", 0)), (Lists{{1, 2}, {}, {}}));
}

}  // namespace
