// --json through the executable: each result-printing sub-command's object
// parsed back and held against its text lines, the same at one thread and at
// three; one object a sub-command in order, none for one that fails; and the
// refusal beside a graph written to standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;
using Json = nlohmann::ordered_json;

// The lines of standard output, each without its line end.
Lines OutLines(const std::string& out) {
  // Empty output gives no lines at all, which lets a test tell no object from one; a last line
  // without a line end still counts.
  Lines lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The value of a text result line as JSON: one number, or an array of the
// numbers of several columns.
Json TextValue(const std::string& line, const std::string& label, bool columns) {
  // The caller must have checked that the line starts with `label`: substr throws if the line is
  // shorter, and would otherwise cut into the value. The padding after the label is skipped by the
  // extraction below.
  std::istringstream fields(line.substr(label.size()));
  Lines values;
  for (std::string value; fields >> value;) values.push_back(value);
  if (!columns) {
    // A fatal ASSERT cannot be used in a function that returns a value. An empty line therefore
    // yields a null, which equals no number, and the caller's comparison fails too.
    EXPECT_EQ(values.size(), 1u) << line;
    return values.empty() ? Json() : Json::parse(values[0]);
  }
  // With `columns` a single number also becomes an array of one.
  Json array = Json::array();
  for (const std::string& value : values) array.push_back(Json::parse(value));
  return array;
}

// Both ends are drawn from 0 to nodes - 1 without any filter, so self-loops and repeated edges can
// occur. The same seed gives the same text.
std::string RandomEdgeList(uint64_t nodes, uint64_t edges, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string text;
  for (uint64_t e = 0; e < edges; ++e)
    text += std::to_string(random() % nodes) + " " + std::to_string(random() % nodes) + "\n";
  return text;
}

TEST(JsonOutput, EachSubCommandsObjectHoldsItsResultLinesAtOneThreadAndAtThree) {
  TempDir dir;
  WriteFile(dir / "random.el", RandomEdgeList(3000, 40000, 21));
  const struct {
    const char* command;
    // The order counts: entry k is held against both the k-th text line and the k-th key of the
    // object.
    std::vector<std::pair<std::string, std::string>> labels;  // label, key
    bool columns;
  } cases[] = {
      {"info",
       {{"Nodes:", "nodes"},
        {"Edges:", "edges"},
        {"Isolated nodes:", "isolated_nodes"},
        {"Nodes with edges:", "nodes_with_edges"},
        {"Max degree:", "max_degree"},
        {"Average degree:", "average_degree"},
        {"Density:", "density"},
        {"Records:", "records"},
        {"Self-loops dropped:", "self_loops_dropped"},
        {"Repeats dropped:", "repeats_dropped"}},
       false},
      {"degeneracy", {{"Degeneracy:", "degeneracy"}, {"K-core size:", "k_core_size"}}, true},
      {"triangle_counting", {{"Triangles:", "triangles"}, {"Computation:", "computation"}}, false},
      {"triangle_counting_finger",
       {{"Triangles:", "triangles"}, {"Computation:", "computation"}},
       false},
      {"components",
       {{"Components:", "components"},
        {"Largest component:", "largest_component"},
        {"Largest component edges:", "largest_component_edges"},
        {"Isolated nodes:", "isolated_nodes"},
        {"Components with edges:", "components_with_edges"}},
       false},
      {"clustering",
       {{"Triangles:", "triangles"},
        {"Wedges:", "wedges"},
        {"Transitivity:", "transitivity"},
        {"Average clustering:", "average_clustering"}},
       false},
  };
  // The tiny graph is small enough to follow by hand; the random one, with 40000 records on 3000
  // nodes, gives three threads more to share out.
  for (const std::string& input : {Fixture("tiny.el"), dir / "random.el"}) {
    for (const auto& c : cases) {
      // Starts empty for each sub-command and input, so outputs are compared between thread counts
      // only.
      std::string first_out;
      for (const char* threads : {"1", "3"}) {
        const std::string what = std::string(c.command) + " of " + input + " at " + threads;
        const RunResult run =
            RunSgraph({"--quiet", "--json", "-t", threads, c.command, "-i", input});
        ASSERT_EQ(run.exit_code, 0) << what << ": " << run.err;
        const Lines out = OutLines(run.out);
        // One line is required before parsing: a second object or a stray message on standard
        // output fails here.
        ASSERT_EQ(out.size(), 1u) << what << ": " << run.out;
        // The ordered JSON type keeps the keys as they were printed. The library's default type
        // sorts them, and the walk by position below would then fail.
        const Json object = Json::parse(out[0]);
        const Lines text = run.ErrLines();
        // Both sizes are checked before the loop, which keeps `c.labels[k]` and `text[k]` in range
        // and also rules out extra keys or lines.
        ASSERT_EQ(object.size(), c.labels.size()) << what << ": " << out[0];
        ASSERT_EQ(text.size(), c.labels.size()) << what;
        size_t k = 0;
        for (const auto& [key, value] : object.items()) {
          const auto& [label, expected_key] = c.labels[k];
          EXPECT_EQ(key, expected_key) << what;
          // This has to come before the call to TextValue, which cuts off the length of the label
          // without looking at it.
          ASSERT_EQ(text[k].compare(0, label.size(), label), 0) << what << ": " << text[k];
          // The values are compared as numbers, so 1.00 and 1.0 would count as equal here; the
          // next test covers the digits as written.
          EXPECT_EQ(value, TextValue(text[k], label, c.columns)) << what << ": " << text[k];
          ++k;
        }
        // The run at one thread sets the reference and is trivially equal to it; the run at three
        // must then match it byte for byte, key order and digits included.
        if (first_out.empty()) first_out = run.out;
        EXPECT_EQ(run.out, first_out) << what;
      }
    }
  }
}

// Decimals keep the zeros of their text, which a double would drop.
TEST(JsonOutput, NumbersAreWrittenAsTheirLinesShowThem) {
  // One edge on two nodes gives an average degree of 2 / 2 and a density of 1 / 1, whole values
  // whose decimals are nothing but zeros.
  const RunResult run = RunSgraph({"--quiet", "--json", "-f", "el", "info"}, "0 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The raw text is compared, since parsing would turn 1.00 into a plain number and hide a lost
  // zero.
  EXPECT_EQ(run.out,
            "{\"nodes\":2,\"edges\":1,\"isolated_nodes\":0,\"nodes_with_edges\":2,"
            "\"max_degree\":1,\"average_degree\":1.00,\"density\":1.000000000,\"records\":1,"
            "\"self_loops_dropped\":0,\"repeats_dropped\":0}\n");
}

TEST(JsonOutput, OneObjectASubCommandInOrderAndNoneForOneThatFails) {
  const std::string tiny_bin = Fixture("tiny.bin");
  // Three sub-commands, but two objects: convert has no results to print and sends its graph to
  // /dev/null. That name tells no format, hence -F.
  const RunResult run = RunSgraph({"--quiet", "--json", "-i", Fixture("tiny.el"), "info", "convert",
                                   "-o", "/dev/null", "-F", "el", "triangle_counting"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Lines out = OutLines(run.out);
  ASSERT_EQ(out.size(), 2u) << run.out;
  // "density" is a key of info's object and not of triangle_counting's, so it shows which of the
  // two came first.
  EXPECT_TRUE(Json::parse(out[0]).contains("density")) << out[0];
  EXPECT_EQ(out[1], "{\"triangles\":2,\"computation\":9}");
  // degeneracy cannot read a bin file: info's object, then the error alone.
  const RunResult failed = RunSgraph({"--quiet", "--json", "-i", tiny_bin, "info", "degeneracy"});
  EXPECT_EQ(failed.exit_code, 1);
  ASSERT_EQ(OutLines(failed.out).size(), 1u) << failed.out;
  // The whole output is parsed at once, which works only because it holds a single object;
  // anything after it would make the parser throw.
  EXPECT_EQ(Json::parse(failed.out)["edges"], 6);
}

TEST(JsonOutput, IsRefusedBesideAGraphWrittenToStandardOutput) {
  TempDir dir;
  const std::string tiny = Fixture("tiny.el");
  // Standard output is reached by default, with no -o, and also through device names, so looking
  // for a missing -o alone would not be enough.
  const std::vector<std::vector<std::string>> refused = {
      {"convert", "-F", "el"},
      {"convert", "-o", "/dev/stdout", "-F", "el"},
      {"convert", "-o", "/dev/fd/1", "-F", "el"},
      {"permute", "--by-degree", "-F", "el"},
  };
  for (const std::vector<std::string>& args : refused) {
    // info stands before the command that is refused. The empty output expected below shows that
    // the refusal comes before any sub-command has run, not when the graph is about to be written.
    std::vector<std::string> words = {"--json", "-i", tiny, "info"};
    words.insert(words.end(), args.begin(), args.end());
    const RunResult run = RunSgraph(words);
    // This status differs from the 1 that a sub-command gives when it fails while running, as
    // degeneracy does on the bin file above.
    EXPECT_EQ(run.exit_code, 108) << args[0] << " " << args[1];
    EXPECT_EQ(run.out, "") << args[0] << " " << args[1];
    EXPECT_EQ(run.ErrLines(),
              (Lines{"--json prints its objects on standard output, where " + args[0] +
                         " would write the graph: name a file for the graph with -o",
                     "Run with --help for more information."}))
        << args[0] << " " << args[1];
  }
  // Standard output redirected to the file named as the output is the same.
  WriteFile(dir / "old.el", "0 1\n");
  // A real shell redirection is needed, because here the clash shows in neither name nor option:
  // -o names an ordinary file that standard output happens to be open on too. Standard error goes
  // to a file for the failure message.
  const std::string shell = std::string(SGRAPH_BINARY) + " --json -i " + tiny + " convert -o " +
                            dir / "old.el" + " > " + dir / "old.el" + " 2> " + dir / "err";
  const int status = std::system(shell.c_str());
  // std::system returns a wait status, not the exit code. WEXITSTATUS has a meaning only after a
  // normal exit, so WIFEXITED is tested first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 108) << ReadFile(dir / "err");
  // A graph written to a file leaves standard output to the objects.
  const RunResult to_file =
      RunSgraph({"--quiet", "--json", "-i", tiny, "convert", "-o", dir / "g.el", "info"});
  EXPECT_EQ(to_file.exit_code, 0) << to_file.err;
  EXPECT_EQ(OutLines(to_file.out).size(), 1u) << to_file.out;
  // The sub-command after convert still prints its object, and the file holds the graph alone,
  // with no JSON mixed in.
  EXPECT_EQ(ReadFile(dir / "g.el"), ReadFile(tiny));
}

}  // namespace
