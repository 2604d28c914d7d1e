// The data-folder pipeline, end to end, on the same files a user would make:
// degeneracy --save, drawing_info --save, drawing.
#include <gtest/gtest.h>

#include <string>

#include "run.h"
#include "temp_dir.h"

namespace {

// Each step reads what the one before it saved, so a failed step stops the test. The layout takes
// the graph from the bin file while the folder was made from the el text, so both forms must
// number the nodes alike.
TEST(Pipeline, DegeneracyLayoutAndPictureFromOneGraph) {
  TempDir dir;
  const std::string el = Fixture("tiny.el");
  ASSERT_EQ(RunSgraph({"convert", el, dir / "g.bin"}).exit_code, 0);
  const RunResult degeneracy = RunSgraph({"degeneracy", "-i", el, "-s", dir / "deg"});
  ASSERT_EQ(degeneracy.exit_code, 0) << degeneracy.err;
  const RunResult layout =
      RunSgraph({"drawing_info", "-i", dir / "g.bin", "-d", dir / "deg", "--save", dir / "draw"});
  ASSERT_EQ(layout.exit_code, 0) << layout.err;
  // 9 bytes for each of the 6 edges, 54 in all.
  EXPECT_EQ(ReadFile(dir / "draw/edge_info.dat").size(), 6u * 9);
  const RunResult picture =
      RunSgraph({"drawing", "-d", dir / "deg", "--drawing", dir / "draw", "--output", dir / "g.ppm",
                 "--nodes-output", dir / "kept.txt"});
  ASSERT_EQ(picture.exit_code, 0) << picture.err;
  // Only the size of the picture is fixed here, not its pixels.
  EXPECT_EQ(ReadFile(dir / "g.ppm").size(), 13996817u);
  EXPECT_EQ(ReadFile(dir / "kept.txt"), "5\n");
}

TEST(Pipeline, AGraphWithoutEdgesIsDrawn) {
  TempDir dir;
  // Three nodes with 0 beside each, and no edge lines after them.
  WriteFile(dir / "g.nde", "3\n0 0\n1 0\n2 0\n");
  ASSERT_EQ(RunSgraph({"degeneracy", "-i", dir / "g.nde", "-s", dir / "deg"}).exit_code, 0);
  const RunResult layout =
      RunSgraph({"drawing_info", "-i", dir / "g.nde", "-d", dir / "deg", "--save", dir / "draw"});
  ASSERT_EQ(layout.exit_code, 0) << layout.err;
  // With no edges the data file is empty, and the drawing below must accept it.
  EXPECT_EQ(ReadFile(dir / "draw/edge_info.dat"), "");
  const RunResult picture = RunSgraph(
      {"drawing", "-d", dir / "deg", "--drawing", dir / "draw", "--output", dir / "g.png"});
  EXPECT_EQ(picture.exit_code, 0) << picture.err;
}

TEST(Pipeline, HelpListsTheSubCommandsInRegistrationOrder) {
  const std::string help = RunSgraph({"--help"}).out;
  size_t last = 0;
  // The space after each name keeps drawing from matching drawing_info.
  for (const char* name :
       {"clustering ", "components ", "convert ", "degeneracy ", "drawing ", "drawing_info ",
        "info ", "permute ", "subgraph ", "triangle_counting ", "triangle_counting_finger "}) {
    // The line break and two spaces tie the name to the start of a line. Searching from the last
    // hit makes a name that comes too early count as not found.
    const size_t at = help.find("\n  " + std::string(name), last);
    ASSERT_NE(at, std::string::npos) << name;
    last = at + 1;
  }
  EXPECT_NE(help.find("-f,--input-format TEXT in {bel,bin,bin64,el,mtx,nde,oly,sym,tsv}"),
            std::string::npos);
  EXPECT_NE(help.find("-F,--output-format TEXT in {bel,bin,bin64,el,mtx,nde,oly,sym,tsv}"),
            std::string::npos);
}

}  // namespace
