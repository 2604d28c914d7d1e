// Archives as input, built here from the fixtures (tests/support/archives.h)
// and compressed with the command-line tools: tar of each header format and
// zip, plain and compressed, read as the graph of their one graph member and
// against the bytes of the same graph read plain; the choice of the member
// and its refusals; damaged and truncated archives; the binary readers'
// refusal; and info's line on what it read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "archives.h"
#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

struct Compressor {
  const char* suffix;  // of the archive's name: ".tar.gz"
  const char* tool;    // empty: the archive as it is
};

// With -c each tool writes to standard output, which is what the redirections in WriteArchive
// need; -q keeps zstd's notices out of the test log.
const Compressor kTarKinds[] = {
    {".tar", ""},         {".tar.gz", "gzip -c"},     {".tar.bz2", "bzip2 -c"},
    {".tar.xz", "xz -c"}, {".tar.zst", "zstd -q -c"},
};

// The archive written to `path`, compressed by `tool` unless it is empty.
void WriteArchive(const std::string& path, const std::string& archive, const char* tool = "") {
  if (*tool == '\0') {
    WriteFile(path, archive);
    return;
  }
  // The tool takes its input from a file, so the uncompressed bytes are put beside the archive
  // first, under a name that cannot collide with it.
  WriteFile(path + ".plain", archive);
  const std::string command = std::string(tool) + " < '" + path + ".plain' > '" + path + "'";
  // A failed ASSERT leaves only this function, which must return void for it: the calling test is
  // marked failed but carries on with whatever the command left at the path.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A SuiteSparse-like folder: the graph, and a file that is no graph.
std::vector<ArchivedFile> MatrixFolder() {
  // The README comes first, so a reader that simply took the first member would fail the tests
  // built on this folder.
  return {{"tiny/README", "a matrix\n"}, {"tiny/tiny.mtx", ReadFile(Fixture("tiny.mtx"))}};
}

// The expected result is not written out but taken from a run on the plain fixture: output and
// messages of each archive run must equal it, so reading through an archive may add no line of its
// own to a conversion.
TEST(ArchiveInput, EveryKindReadsAsItsMemberReadPlainWhateverItsName) {
  TempDir dir;
  const RunResult plain = RunSgraph({"convert", "-i", Fixture("tiny.mtx"), "-F", "el"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  std::vector<std::pair<std::string, std::string>> archives;  // what, path
  for (const ArchiveLayout layout : EveryArchiveLayout()) {
    // A zip compresses its members itself, so it gets no outer tool and stands in the list once
    // per layout, while a tar layout is written once for each entry of kTarKinds.
    if (IsZip(layout)) {
      WriteArchive(dir / (std::string(LayoutName(layout)) + ".zip"),
                   Archived(layout, MatrixFolder()));
      archives.push_back({LayoutName(layout), dir / (std::string(LayoutName(layout)) + ".zip")});
      continue;
    }
    for (const Compressor& kind : kTarKinds) {
      const std::string path = dir / (std::string(LayoutName(layout)) + kind.suffix);
      WriteArchive(path, Archived(layout, MatrixFolder()), kind.tool);
      archives.push_back({std::string(LayoutName(layout)) + kind.suffix, path});
    }
  }
  for (const auto& [what, path] : archives) {
    // This name has no suffix, so the kind of archive can only be told from the bytes. The file is
    // overwritten for each archive in turn.
    const std::string unnamed = dir / "download";
    WriteFile(unnamed, ReadFile(path));
    // Four ways to the same bytes: under the telling name, under the name without a suffix,
    // without any name, and without a name but with -f. The last names the format of the graph
    // inside, and must not make the reader take the archive's own bytes for Matrix Market text.
    for (const RunResult& run : {RunSgraph({"convert", "-i", path, "-F", "el"}),
                                 RunSgraph({"convert", "-i", unnamed, "-F", "el"}),
                                 RunSgraph({"convert", "-F", "el"}, ReadFile(path)),
                                 RunSgraph({"convert", "-f", "mtx", "-F", "el"}, ReadFile(path))}) {
      EXPECT_EQ(run.exit_code, 0) << what << ": " << run.err;
      EXPECT_EQ(run.out, plain.out) << what;
      EXPECT_EQ(run.ErrLines(), plain.ErrLines()) << what;
    }
  }
}

// KONECT's folder: out.<name> with comment lines, beside its README and meta
// files; a compressed member; a member that names no format but .txt.
TEST(ArchiveInput, GraphMembersOfEachCollectionReadAsTheirTextReadPlain) {
  TempDir dir;
  // The comment lines are put before the fixture's edges, and the same string serves as the
  // archive's member and as the plain file, so both runs read identical text.
  const std::string konect = "% sym unweighted\n% 6 5 5\n" + ReadFile(Fixture("tiny.el"));
  WriteFile(dir / "out.tiny", konect);
  // The / operator binds tighter than +, so the folder and the file name are joined before the
  // pieces of the command are put together.
  ASSERT_EQ(std::system(("gzip -c " + Fixture("tiny.mtx") + " > " + dir / "tiny.mtx.gz").c_str()),
            0);
  const struct {
    const char* what;
    std::vector<ArchivedFile> files;
    std::vector<std::string> options;
    std::string plain;  // the same graph as a file
  } cases[] = {
      {"KONECT",
       {{"tiny/README.tiny", "about\n"}, {"tiny/meta.tiny", "n: 5\n"}, {"tiny/out.tiny", konect}},
       {"-f", "el", "--lines"},
       dir / "out.tiny"},
      {"a compressed member",
       {{"tiny/tiny.mtx.gz", ReadFile(dir / "tiny.mtx.gz")}},
       {},
       Fixture("tiny.mtx")},
      {"a .txt member",
       {{"g.txt", ReadFile(Fixture("tiny.el"))}},
       {"-f", "el"},
       Fixture("tiny.el")},
  };
  // The cases share one archive path, each overwriting the last. Both command lines start from the
  // same options, so that only the input can make their reports differ.
  for (const auto& c : cases) {
    const std::string path = dir / "g.tar.bz2";
    WriteArchive(path, Archived(ArchiveLayout::kPax, c.files), "bzip2 -c");
    std::vector<std::string> archived = c.options, plain = c.options;
    for (const std::string& arg : {std::string("info"), std::string("-i"), path})
      archived.push_back(arg);
    for (const std::string& arg : {std::string("info"), std::string("-i"), c.plain})
      plain.push_back(arg);
    const RunResult from_archive = RunSgraph(archived), from_file = RunSgraph(plain);
    ASSERT_EQ(from_file.exit_code, 0) << c.what << ": " << from_file.err;
    EXPECT_EQ(from_archive.exit_code, 0) << c.what << ": " << from_archive.err;
    // Times differ from run to run and are dropped on both sides. The line on the input is dropped
    // from the archive's report alone, since info prints none for a plain file.
    EXPECT_EQ(WithoutInputLine(WithoutTimes(from_archive.err)), WithoutTimes(from_file.err))
        << c.what;
  }
}

TEST(ArchiveInput, TheMemberIsTheOneGraphFileOrTheOneNamedElseTheMembersAreListed) {
  TempDir dir;
  const std::string el = ReadFile(Fixture("tiny.el")), mtx = ReadFile(Fixture("tiny.mtx"));
  const std::string path = dir / "g.tar.gz";
  const RunResult plain = RunSgraph({"convert", "-i", Fixture("tiny.el"), "-F", "el"});
  // The refusals spell out which members are listed and how: in the order of the archive, not
  // sorted (a/g.mtx, a/g.el, a/b.el), with only the graph files when there are several, but with
  // the README too when the wanted member is absent or no file looks like a graph.
  const struct {
    const char* what;
    std::vector<ArchivedFile> files;
    // Besides --member this may carry -f, which a member needs when its name does not tell the
    // format, as a/edges.
    std::vector<std::string> member;  // the option, if any
    Lines refusal;                    // empty: reads as tiny.el
  } cases[] = {
      {"the graph among others", {{"a/README", "x"}, {"a/g.el", el}, {"a/meta.g", "y"}}, {}, {}},
      {"several graph files",
       {{"a/g.mtx", mtx}, {"a/README", "x"}, {"a/g.el", el}, {"a/b.el", el}},
       {},
       {path + " holds several graph files: a/g.mtx, a/g.el and a/b.el; name one with --member"}},
      {"one of them named", {{"a/g.mtx", mtx}, {"a/g.el", el}}, {"--member", "a/g.el"}, {}},
      {"named with ./", {{"./a/g.mtx", mtx}, {"./a/g.el", el}}, {"--member", "a/g.el"}, {}},
      {"a member of no graph name",
       {{"a/edges", el}, {"a/g.el", el}},
       {"--member", "a/edges", "-f", "el"},
       {}},
      {"a named member that is absent",
       {{"a/g.mtx", mtx}, {"a/README", "x"}},
       {"--member", "a/g.el"},
       {path +
        " has no member a/g.el: its files are a/g.mtx and a/README; name one with --member"}},
      {"no graph file",
       {{"a/README", "x"}, {"a/edges", el}},
       {},
       {path + " holds no graph file (a name ending in a format's name or .txt, or KONECT's "
               "out.*): its files are a/README and a/edges; name one with --member"}},
      {"macOS's ._ files passed over", {{"a/._g.el", "\x05\x16"}, {"a/g.el", el}}, {}, {}},
      {"a path through ..", {{"../../up/g.el", el}}, {}, {}},
      {"a path of 5000 bytes", {{std::string(5000, 'd') + "/g.el", el}}, {}, {}},
  };
  for (const auto& c : cases) {
    // The pax layout suits each case because its extended headers can hold a path of any length:
    // the longest here has 5005 bytes, where a ustar header has room for 256.
    WriteArchive(path, Archived(ArchiveLayout::kPax, c.files), "gzip -c");
    std::vector<std::string> args = c.member;
    for (const std::string& arg :
         {std::string("convert"), path, std::string("-F"), std::string("el")})
      args.push_back(arg);
    const RunResult run = RunSgraph(args);
    // An empty refusal marks a case that must succeed. In the others the lines on standard error
    // must match as a whole, and nothing may have reached standard output before the refusal.
    if (c.refusal.empty()) {
      EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
      EXPECT_EQ(run.out, plain.out) << c.what;
      EXPECT_EQ(run.ErrLines(), plain.ErrLines()) << c.what;
    } else {
      EXPECT_EQ(run.exit_code, 1) << c.what;
      EXPECT_EQ(run.ErrLines(), c.refusal) << c.what;
      EXPECT_EQ(run.out, "") << c.what;
    }
  }
  // A zip without members (a tar without them is zero bytes, no archive).
  const std::string empty = dir / "empty.zip";
  WriteFile(empty, Archived(ArchiveLayout::kZipStored, {}));
  const RunResult run = RunSgraph({"convert", empty, "-F", "el"});
  EXPECT_EQ(run.exit_code, 1);
  // With no members to choose from, the message ends after saying so: neither a list nor the
  // advice to use --member follows.
  EXPECT_EQ(run.ErrLines(), Lines{empty + " holds no graph file (a name ending in a format's name "
                                          "or .txt, or KONECT's out.*): it holds no files"});
}

// The option must not be ignored in silence when the input is a plain file. Text and binary
// fixtures are both tried, as the refusal has to come before either kind is read as a graph.
TEST(ArchiveInput, MemberOfInputThatIsNoArchiveIsRefused) {
  for (const std::string& name :
       {std::string("tiny.el"), std::string("tiny.mtx"), std::string("tiny.bin")}) {
    const RunResult run = RunSgraph({"--member", "g.el", "info", "-i", Fixture(name)});
    EXPECT_EQ(run.exit_code, 1) << name;
    EXPECT_EQ(run.ErrLines(), Lines{"--member names a member of an archive, but " + Fixture(name) +
                                    " is no tar or zip file"});
  }
}

// A big member, so that a cut falls inside its data and a change of the
// compressed bytes inside a block of the text.
std::string ManyEdges() {
  std::string text;
  // Line i depends only on i modulo 5000, so the text is the same on each call: i = 1 gives "1 7",
  // and i = 5000 gives the loop "0 0". The 5000 distinct lines come 20 times over, 955,600 bytes
  // in all. One round takes 47,780 bytes, more than the 32 KiB that deflate can look back, so the
  // later rounds do not shrink to almost nothing.
  for (uint32_t i = 1; i <= 100000; ++i)
    text += std::to_string(i % 5000) + " " + std::to_string(i * 7 % 5000) + "\n";
  return text;
}

// The small README follows the big member, so the middle of each archive lies in the big one's
// data, and the tar has a second header to damage.
TEST(ArchiveInput, DamagedAndTruncatedArchivesAreRefusedWithTheFileNameAtOneThreadAndAtThree) {
  TempDir dir;
  const std::vector<ArchivedFile> files = {{"g/g.el", ManyEdges()}, {"g/README", "x"}};
  const std::string tar = Archived(ArchiveLayout::kUstar, files);
  const std::string zip = Archived(ArchiveLayout::kZipDeflated, files);
  WriteArchive(dir / "whole.tar.gz", tar, "gzip -c");
  // The 955,600 bytes of edges fill 1867 blocks, so the second header starts at 512 + 955,904 =
  // 956,416. Byte 10 of it lies past the end of the name "g/README", in the zero padding: the name
  // still reads the same, and it is the header's checksum that no longer fits.
  std::string bad_header = tar, bad_gzip = ReadFile(dir / "whole.tar.gz"), bad_zip = zip;
  // In the header of the second member, after the first's data in 512-byte blocks.
  bad_header[512 + (ManyEdges().size() + 511) / 512 * 512 + 10] ^= 0x5a;
  // An exclusive or with a constant other than zero changes each of the 16 bytes, whatever they
  // were, so the damage cannot turn out to be none.
  for (size_t k = bad_gzip.size() / 2; k < bad_gzip.size() / 2 + 16; ++k) bad_gzip[k] ^= 0x5a;
  for (size_t k = bad_zip.size() / 2; k < bad_zip.size() / 2 + 16; ++k) bad_zip[k] ^= 0x5a;
  const struct {
    const char* what;
    std::string bytes;
    std::string message;  // before ": <name>"
  } cases[] = {
      {"tar cut in a member", tar.substr(0, tar.size() / 2), "Truncated tar data"},
      {"tar cut in a header", tar.substr(0, 700), "Truncated tar data"},
      {"zip cut in a member", zip.substr(0, zip.size() / 2), "Truncated zip data"},
      {"gzip around a tar cut", ReadFile(dir / "whole.tar.gz").substr(0, 3000),
       "Truncated gzip data"},
      {"tar.gz damaged", bad_gzip, "Invalid gzip data"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "g.tar";
    // The name says tar even where the bytes are a zip or gzip data, so the kind that the message
    // gives has to come from the content.
    WriteFile(path, c.bytes);
    // The message must be the same at both thread counts, however the work is divided.
    for (const std::string threads : {"1", "3"}) {
      const std::string what = std::string(c.what) + " at " + threads;
      const RunResult run = RunSgraph({"-t", threads, "convert", path, "-o", dir / "out.el"});
      EXPECT_EQ(run.exit_code, 1) << what;
      EXPECT_EQ(run.ErrLines(), Lines{c.message + ": " + path}) << what;
      // The damage may show only after part of the graph was read, yet no output file may remain.
      // The cases share this path, so a file left by one would fail those after it too.
      EXPECT_FALSE(FileExists(dir / "out.el")) << what;
    }
  }
  // libarchive's text says what is wrong past the name.
  for (const auto& [kind, bytes] : {std::pair<std::string, std::string>{"tar", bad_header},
                                    std::pair<std::string, std::string>{"zip", bad_zip}}) {
    const std::string path = dir / "g.tar";
    WriteFile(path, bytes);
    const RunResult run = RunSgraph({"convert", path, "-o", dir / "out.el"});
    EXPECT_EQ(run.exit_code, 1) << kind;
    // This must be an ASSERT: the next check indexes the first line, which would not exist if the
    // run had printed nothing.
    ASSERT_EQ(run.ErrLines().size(), 1u) << kind << ": " << run.err;
    // A result of 0 from rfind with position 0 means that the line starts with the prefix; the
    // library's own words after it are left open.
    EXPECT_EQ(run.ErrLines()[0].rfind("Invalid " + kind + " data: " + path + ": ", 0), 0u)
        << run.err;
    EXPECT_FALSE(FileExists(dir / "out.el")) << kind;
  }
}

TEST(ArchiveInput, ArchivedBinaryInputIsRefused) {
  TempDir dir;
  for (const ArchiveLayout layout : {ArchiveLayout::kUstar, ArchiveLayout::kZipStored}) {
    for (const std::string format : {"bin", "bel"}) {
      // Neither this name nor its suffix gives away the archive's kind, which the message must
      // still state.
      const std::string path = dir / "g.archive";
      WriteFile(path, Archived(layout, {{"g." + format, ReadFile(Fixture("tiny." + format))}}));
      const std::string kind = IsZip(layout) ? "zip" : "tar";
      // The refusal must be the same whether the format comes from the member's name or from -f.
      for (const RunResult& run : {RunSgraph({"convert", path, "-F", "el"}),
                                   RunSgraph({"convert", path, "-f", format, "-F", "el"})}) {
        EXPECT_EQ(run.exit_code, 1) << kind << " " << format;
        EXPECT_EQ(run.ErrLines(),
                  Lines{path + " is a " + kind +
                        " archive: take the graph out of it before reading it as " + format});
      }
    }
  }
}

// "0.7" for 651234 bytes: megabytes of 10^6 bytes to one decimal.
std::string Megabytes(uint64_t bytes) {
  // Adding half a tenth before the division rounds to the nearest tenth, and the carry reaches the
  // whole number: 955,600 bytes make 10 tenths, "1.0 MB".
  const uint64_t tenths = (bytes + 50000) / 100000;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

TEST(ArchiveInput, InfoSaysWhatItReadOfCompressedAndArchivedInput) {
  TempDir dir;
  const std::string text = ManyEdges();
  WriteFile(dir / "g.el", text);
  ASSERT_EQ(std::system(("gzip -c " + dir / "g.el > " + dir / "g.el.gz").c_str()), 0);
  WriteArchive(dir / "g.zip", Archived(ArchiveLayout::kZipDeflated, {{"d/g.el", text}}));
  WriteArchive(dir / "g.tar.xz", Archived(ArchiveLayout::kGnu, {{"d/g.el", text}}), "xz -c");
  // The figure after the arrow counts the graph's text alone, not the tar around it; the one
  // before the arrow is the size of the file on disk.
  const uint64_t size = text.size();
  const struct {
    std::string file;
    std::string line;
  } cases[] = {
      {dir / "g.el.gz", "gzip, " + Megabytes(ReadFile(dir / "g.el.gz").size())},
      {dir / "g.zip", "zip member d/g.el, " + Megabytes(ReadFile(dir / "g.zip").size())},
      {dir / "g.tar.xz", "tar.xz member d/g.el, " + Megabytes(ReadFile(dir / "g.tar.xz").size())},
  };
  const RunResult plain = RunSgraph({"info", dir / "g.el"});
  ASSERT_EQ(plain.exit_code, 0);
  for (const auto& c : cases) {
    const std::string line = c.line + " \u2192 " + Megabytes(size);
    const RunResult run = RunSgraph({"info", c.file});
    EXPECT_EQ(run.exit_code, 0) << c.file << ": " << run.err;
    // The report must be that of the plain file with one line added at its end, so any other
    // difference fails as well.
    Lines expected = plain.ErrLines();
    expected.push_back("Input:              " + line);
    EXPECT_EQ(run.ErrLines(), expected) << c.file;
    const RunResult json = RunSgraph({"--json", "--quiet", "info", c.file});
    // The closing brace in the searched text also pins the field's place: it must be the last of
    // the JSON object.
    EXPECT_NE(json.out.find(",\"input\":\"" + line + "\"}"), std::string::npos) << json.out;
  }
  EXPECT_EQ(plain.err.find("Input:"), std::string::npos);
}

}  // namespace
