// Messages that name things: each refusal keeps its first line and exit code,
// and where that line names no file, shows a condition of the source or
// stands beside a mistyped word, a second line says what happened to which
// file or word and what to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kMoreInfo = "Run with --help for more information.";
const std::string kSubCommands =
    "clustering, components, convert, degeneracy, drawing, drawing_info, info, permute, "
    "subgraph, triangle_counting, "
    "triangle_counting_finger";

TEST(Messages, EachRefusalKeepsItsFirstLineAndSaysWhatToDo) {
  TempDir dir;
  const std::string el = Fixture("tiny.el");
  const std::string bin = dir / "g.bin";  // each edge once, as convert writes it
  ASSERT_EQ(RunSgraph({"-i", el, "-o", bin, "convert"}).exit_code, 0);
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string first_line;
    std::string second_line;  // empty: the message is its first line alone
  } cases[] = {
      // A mistyped word where a sub-command or an input is expected.
      {{"-i", el, "infoo"},
       106,
       "A subcommand is required",
       "'infoo' is not a sub-command; did you mean 'info'?"},
      {{"infoo"},
       106,
       "A subcommand is required",
       "'infoo' is not a sub-command; did you mean 'info'?"},
      {{el, dir / "out.el", "convertt"},
       106,
       "A subcommand is required",
       "'convertt' is not a sub-command; did you mean 'convert'?"},
      {{"-i", el, "xyzzy"},
       106,
       "A subcommand is required",
       "'xyzzy' is not a sub-command; the sub-commands are: " + kSubCommands},
      {{el, "-i", el, "trangle_counting"},
       114,
       "Expected exactly 1 arguments to -i,--input-file, got 2",
       "'trangle_counting' is not a sub-command; did you mean 'triangle_counting'?"},
      {{"-i", el, "info", dir / "out.el", dir / "none.el", "degenracy"},
       109,
       "The following arguments were not expected: degenracy " + dir / "none.el",
       "'degenracy' is not a sub-command; did you mean 'degeneracy'?"},
      // Words that name files are taken for what they are.
      {{"-i", el, el}, 106, "A subcommand is required", ""},
      {{"permute", "-i", el, "-F", "el"},
       106,
       "--permutation is required",
       "permute needs -p,--permutation or, instead, --by-degree"},
      // Run-time refusals whose first line names no file.
      {{"-i", dir / "nothere.el", "info"},
       1,
       "No such file or directory: infile",
       dir / "nothere.el: there is no such file; check the name and the folder it is in"},
      {{"-i", el, "-o", dir / "g.xyz", "convert"},
       1,
       "Could not detect output format: !format.empty()",
       dir / "g.xyz: the name ends in no format's name; name the output format with -F (one of "
             "bel, bin, bin64, el, mtx, nde, oly, sym, tsv)"},
      {{"-i", el, "-o", dir.path(), "convert", "-F", "el"},
       1,
       "Is a directory: outfile",
       dir.path() + ": a folder, not a file; name a file in it"},
      {{"-i", bin, "degeneracy"},
       1,
       "Reading bidirectional graphs in BIN format is not supported.: !(options & "
       "GraphReadOptions::BIDIRECTIONAL)",
       bin +
           ": a bin file holds each edge once, in the list of one end, and this sub-command "
           "needs it in both; give it the sym file convert writes from it, which holds both "
           "(sgraph -i " +
           bin + " -o " + bin + ".sym convert), or the text file the graph was made from"},
      {{"-i", el, "-F", "bel", "convert"},
       1,
       "Not implemented",
       "standard output: bel files are read, not written; name another output format with -F"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.first_line;
    Lines expected = {c.first_line};
    if (!c.second_line.empty()) expected.push_back(c.second_line);
    if (c.exit_code != 1) expected.push_back(kMoreInfo);  // the parser's refusals
    EXPECT_EQ(run.ErrLines(), expected);
    EXPECT_EQ(run.out, "") << c.first_line;
  }

  // What the second line of the bin refusal says to do works.
  ASSERT_EQ(RunSgraph({"-i", bin, "-o", bin + ".el", "convert"}).exit_code, 0);
  EXPECT_EQ(RunSgraph({"-i", bin + ".el", "degeneracy"}).ErrLines(),
            RunSgraph({"-i", el, "degeneracy"}).ErrLines());
}

}  // namespace
