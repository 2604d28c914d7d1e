// The bin and bel readers called through the registry: the mapped graph's
// interface and the read options each reader accepts.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flags.h"
#include "graph/graph.h"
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

TEST(BelReader, ReadsBidirectionally) {
  TempDir dir;
  WriteFile(dir / "g.bel", Words({3, 2, 0, 0, 1, 1, 1}));
  EXPECT_EQ(ListsOf(*ReadFileAs("bel", dir / "g.bel", GraphReadOptions::BIDIRECTIONAL)),
            (Lists{{1, 2}, {0}, {0}}));
  EXPECT_EQ(ListsOf(*ReadFileAs("bel", dir / "g.bel", 0)), (Lists{{1, 2}, {}, {}}));
}

}  // namespace
