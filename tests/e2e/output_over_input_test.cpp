// An output file that is also an input read in place (a bin graph, a data
// file of a folder) would be cut short under its mapping, and the next read
// of it would kill the run. Such a run is refused before the file is opened
// for writing, and the input stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

TEST(OutputOverInput, AFileReadInPlaceIsNotOverwritten) {
  TempDir dir;
  const std::string graph = ReadFile(Fixture("tiny.bin"));
  WriteFile(dir / "g.bin", graph);
  ASSERT_EQ(RunSgraph({"degeneracy", "-i", Fixture("tiny.el"), "-s", dir / "deg"}).exit_code, 0);
  ASSERT_EQ(RunSgraph({"drawing_info", "-i", Fixture("tiny.el"), "-d", dir / "deg", "--save",
                       dir / "draw"})
                .exit_code,
            0);
  const std::string xs = ReadFile(dir / "draw/xs.dat");
  const std::string refusal = ": it is read in place as an input of this run";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string file, bytes;
  } cases[] = {
      {"bin to el over itself",
       {"convert", "-i", dir / "g.bin", "-F", "el", "-o", dir / "g.bin"},
       dir / "g.bin",
       graph},
      {"bin over itself", {"convert", dir / "g.bin", dir / "g.bin"}, dir / "g.bin", graph},
      {"nodes-output over a data file",
       {"drawing", "-d", dir / "deg", "--drawing", dir / "draw", "--output", dir / "p.ppm",
        "--nodes-output", dir / "draw/xs.dat"},
       dir / "draw/xs.dat",
       xs},
      {"picture over a data file",
       {"drawing", "-d", dir / "deg", "--drawing", dir / "draw", "--output", dir / "draw/xs.dat"},
       dir / "draw/xs.dat",
       xs},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph(c.args);
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(run.ErrLines(), Lines{"Cannot write " + c.file + refusal}) << c.what;
    EXPECT_EQ(ReadFile(c.file), c.bytes) << c.what;
  }
}

}  // namespace
