// Every reader against every writer on the golden fixtures, format detection
// by file name, and conversions of real graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Each name serves twice: as the end of a fixture name, tiny.el for "el", and as a format key. A
// name added here needs a tiny file holding the same graph as the others, because the expected
// output depends on the target format alone.
const std::vector<std::string> kReadable = {"el",  "tsv",   "nde", "oly", "mtx",
                                            "bin", "bin64", "sym", "bel"};
// "bel" is read but has no place here, so no test asks for it as an output. These names are also
// passed to -F, and the fixture of each is the exact text or bytes its writer must produce.
const std::vector<std::string> kWritable = {"el",  "tsv", "nde",   "oly",
                                            "mtx", "bin", "bin64", "sym"};

TEST(FormatConversions, EveryReaderAgainstEveryWriterOnTheGoldenFixtures) {
  TempDir dir;
  for (const std::string& from : kReadable) {
    for (const std::string& to : kWritable) {
      // No -f or -F is given, so the end of the name has to select the writer: "bel-to-el.el" is
      // written as el. Naming both formats gives each pair a file of its own, and a result left by
      // an earlier pair cannot pass for this one.
      const std::string out = dir / (from + "-to-" + to + "." + to);
      const RunResult run = RunSgraph({"convert", "-i", Fixture("tiny." + from), "-o", out});
      // A failed run ends the whole test here, while a difference in content below is reported and
      // the remaining pairs still run.
      ASSERT_EQ(run.exit_code, 0) << from << " to " << to << ": " << run.err;
      // The comparison is byte for byte and does not depend on the reader: nine readers have to
      // lead to the same tiny.mtx, for example.
      EXPECT_EQ(ReadFile(out), ReadFile(Fixture("tiny." + to))) << from << " to " << to;
    }
  }
}

TEST(FormatConversions, FormatOptionsOverrideTheFileName) {
  for (const std::string& to : kWritable) {
    // Input and output are the standard streams here, so there is no file name to take a format
    // from and both options are needed.
    const RunResult run =
        RunSgraph({"convert", "-f", "nde", "-F", to}, ReadFile(Fixture("tiny.nde")));
    EXPECT_EQ(run.exit_code, 0) << to << ": " << run.err;
    EXPECT_EQ(run.out, ReadFile(Fixture("tiny." + to))) << to;
  }
  TempDir dir;
  // The name says el while the content is oly; the right graph can come out only if -f wins over
  // the name.
  WriteFile(dir / "g.el", ReadFile(Fixture("tiny.oly")));
  const RunResult run = RunSgraph({"convert", "-f", "oly", "-i", dir / "g.el", "-F", "el"});
  EXPECT_EQ(run.out, ReadFile(Fixture("tiny.el")));
}

// The three runs form a chain in which each output is the next input, so a format wrongly chosen
// when writing also upsets the following read. Names need no dot before the key: "model" counts as
// el and "cabin" as bin.
TEST(FormatConversions, FormatsChosenByTheEndOfTheFileName) {
  TempDir dir;
  WriteFile(dir / "g.bel", ReadFile(Fixture("tiny.bel")));
  // g.bel ends in "el" too; the first key in ascending order wins.
  RunResult run = RunSgraph({"convert", dir / "g.bel", dir / "model"});
  // The later steps read the file written here, so there is no point in going on after a failure.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "model"), ReadFile(Fixture("tiny.el")));
  run = RunSgraph({"convert", dir / "model", dir / "cabin"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "cabin"), ReadFile(Fixture("tiny.bin")));
  run = RunSgraph({"convert", dir / "cabin", dir / "g.nde"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "g.nde"), ReadFile(Fixture("tiny.nde")));
}

TEST(FormatConversions, TextFormatsReadGzipInput) {
  TempDir dir;
  // No -f is passed, so the format has to be found in front of the .gz ending: g.tsv.gz is read as
  // tsv.
  for (const char* format : {"tsv", "nde", "oly", "mtx"}) {
    const std::string gz = dir / (std::string("g.") + format + ".gz");
    // With -c gzip writes to standard output and leaves the fixture itself in place.
    const std::string command = "gzip -c " + Fixture(std::string("tiny.") + format) + " > " + gz;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const RunResult run = RunSgraph({"convert", "-i", gz, "-F", "el"});
    EXPECT_EQ(run.exit_code, 0) << format << ": " << run.err;
    EXPECT_EQ(run.out, ReadFile(Fixture("tiny.el"))) << format;
  }
}

// The first line of a text file.
std::string FirstLine(const std::string& path) {
  const std::string text = ReadFile(path);
  // Without a line end find returns npos and substr gives the whole text; an empty file gives an
  // empty string.
  return text.substr(0, text.find('\n'));
}

TEST(FormatConversions, EuroroadThroughBinAndNdeKeepsItsEdges) {
  if (!FileExists(Dataset("out.subelj_euroroad_euroroad.gz"))) GTEST_SKIP() << "no datasets";
  TempDir dir;
  const std::string el = dir / "euroroad.el";
  // The status of a pipeline is that of its last command. grep returns 1 when it lets no line
  // through, so an archive that yields no edges stops the test as well.
  ASSERT_EQ(std::system(("gzip -dc " + Dataset("out.subelj_euroroad_euroroad.gz") +
                         " | grep -v '^%' > " + el)
                            .c_str()),
            0);
  // This first conversion puts the edges into the form the el writer gives them. The downloaded
  // file may order or space them differently, so g.el, not the download, is what the end of the
  // chain is compared with.
  ASSERT_EQ(RunSgraph({"convert", el, dir / "g.el"}).exit_code, 0);
  // The order matters: each pair reads the file the pair before it wrote, and back.el closes the
  // circle.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"g.el", "g.bin"}, {"g.bin", "g.nde"}, {"g.nde", "back.el"}}) {
    const RunResult run = RunSgraph({"convert", dir / from, dir / to});
    ASSERT_EQ(run.exit_code, 0) << from << " to " << to << ": " << run.err;
  }
  EXPECT_EQ(ReadFile(dir / "back.el"), ReadFile(dir / "g.el"));
  // 1-based ids: 1174 nodes and the extra node 0; 1417 undirected edges.
  EXPECT_EQ(FirstLine(dir / "g.nde"), "1175");
  // The oly header states nodes and edges together, which checks the edge count that the nde first
  // line lacks.
  const RunResult oly = RunSgraph({"convert", dir / "g.bin", dir / "g.oly"});
  ASSERT_EQ(oly.exit_code, 0) << oly.err;
  EXPECT_EQ(FirstLine(dir / "g.oly"), "1175 1417");
}

TEST(FormatConversions, EmailEnronBothDirectionsCollapseToOneEdgeEach) {
  if (!FileExists(Dataset("Email-Enron.txt.gz"))) GTEST_SKIP() << "no datasets";
  TempDir dir;
  const std::string el = dir / "enron.el";
  ASSERT_EQ(std::system(
                ("gzip -dc " + Dataset("Email-Enron.txt.gz") + " | grep -v '^#' > " + el).c_str()),
            0);
  // Two columns would be misread as tsv, so el first; the tsv written holds
  // every edge twice, as the input did.
  ASSERT_EQ(RunSgraph({"convert", el, dir / "g.tsv"}).exit_code, 0);
  // Reading the tsv meets each edge in both directions, and the 367662 records must come down to
  // 367662 / 2 = 183831 edges in the oly header.
  const RunResult run = RunSgraph({"convert", dir / "g.tsv", dir / "g.oly"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(FirstLine(dir / "g.oly"), "36692 183831");
  const Lines progress = run.Progress();
  // The progress line counts records as they are read, before the two directions are merged, hence
  // twice the header's edge count.
  EXPECT_NE(std::find(progress.begin(), progress.end(), "Reading edges: 367662"), progress.end());
}

}  // namespace
