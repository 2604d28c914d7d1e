// The reading engine against plain sequential oracles (record_oracles.h), one
// table over the syntaxes: every syntax, mapped at every thread count and
// chunk size (in order, and in parallel windows) and streamed from gzip (in
// order, and in batches of every size), gives the records, the self-loops,
// the first error and the progress lines of its oracle.
#include "records/read_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "compressed_text.h"
#include "formats/mtx_entries.h"
#include "formats/mtx_lines.h"
#include "record_oracles.h"
#include "records/header_line.h"
#include "records/line_syntax.h"
#include "records/name_syntax.h"
#include "records/number_syntax.h"
#include "scoped_threads.h"
#include "temp_dir.h"

namespace {

using Read = std::function<RecordTally(GraphInput&, PairBuffer&, ProgressReporter&)>;

// One random input of a syntax: its text, its oracle's outcome for a file at
// `path`, and the engine's read of it with chunks of chunk_bytes.
struct Input {
  std::string text;
  std::function<Outcome(const std::string& path)> oracle;
  std::function<Read(uint64_t chunk_bytes)> read;
};

// With keep_loops, the self-loops kept as pairs (--compact).
Input NumbersOf(std::mt19937& random, int round, int width, uint64_t id_bound,
                bool keep_loops = false) {
  const uint64_t numbers = round == 0 ? 0 : std::uniform_int_distribution<uint64_t>(1, 300)(random);
  return Input{
      RandomNumbers(random, numbers),
      [=](const std::string& path) { return ReadByNextInt(path, width, id_bound, keep_loops); },
      [=](uint64_t chunk_bytes) -> Read {
        return [=](GraphInput& input, PairBuffer& pairs, ProgressReporter& progress) {
          return ReadRecords(input, NumberSyntax(width), TestRuleOf(id_bound, keep_loops), pairs,
                             progress, chunk_bytes);
        };
      }};
}

// The texts hold line ends of every kind, or all of one (`ends`, when not
// empty). With `header`, the header line skipped first (--header).
Input LinesOf(std::mt19937& random, int round, int width, bool header = false,
              const std::string& ends = "") {
  std::string text = RandomLines(random, round * 7, round % 2 == 0 ? 2 : 0);
  if (!ends.empty()) text = WithLineEnds(text, ends);
  return Input{
      text, [=](const std::string& path) { return ReadLinesByOracle(text, width, path, header); },
      [=](uint64_t chunk_bytes) -> Read {
        return [=](GraphInput& input, PairBuffer& pairs, ProgressReporter& progress) {
          const uint64_t skipped = header ? SkipHeaderLine(input) : 0;
          return ReadRecords(input, LineSyntax(width, input.name(), skipped),
                             TestRuleOf(kMaxNodeId + 1), pairs, progress, chunk_bytes);
        };
      }};
}

Input NamesOf(std::mt19937& random, int round, int width, const std::string& ends = "") {
  std::string text = RandomNames(random, round * 7, round % 2 == 0 ? 3 : 0);
  if (!ends.empty()) text = WithLineEnds(text, ends);
  return Input{text, [=](const std::string& path) { return ReadNamesByOracle(text, width, path); },
               [=](uint64_t chunk_bytes) -> Read {
                 return [=](GraphInput& input, PairBuffer& pairs, ProgressReporter& progress) {
                   NameTable names;
                   return ReadRecords(input, NameSyntax(width, names, 0, input.name()),
                                      TestRuleOf(kMaxNodeId + 1), pairs, progress, chunk_bytes);
                 };
               }};
}

// The header read by the mtx reader's rules, then the entries by the engine.
Input MtxOf(std::mt19937& random, int round, const std::string& ends = "") {
  uint64_t entries = 0;
  std::string text = RandomMtx(random, round * 7, round % 2 == 0 ? 2 : 0, entries);
  if (!ends.empty()) text = WithLineEnds(text, ends);
  return Input{text, [=](const std::string& path) { return ReadMtxByOracle(text, entries, path); },
               [](uint64_t chunk_bytes) -> Read {
                 return [=](GraphInput& input, PairBuffer& pairs, ProgressReporter& progress) {
                   MtxHeader header(input.name());
                   std::string line;
                   for (bool complete = false; !complete && input.ReadLine(line);) {
                     const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
                     complete = header.Take(bytes, bytes + line.size());
                   }
                   header.CheckComplete();
                   return ReadRecords(input,
                                      MtxEntrySyntax(header.size(), header.lines(), input.name()),
                                      TestRuleOf(kMtxRows), pairs, progress, chunk_bytes);
                 };
               }};
}

TEST(ReadRecords, EverySyntaxGivesTheRecordsOfItsOracleAtEveryThreadCount) {
  const struct {
    const char* name;
    std::function<Input(std::mt19937&, int round)> input;
  } syntaxes[] = {
      {"numbers of 2", [](std::mt19937& r, int k) { return NumbersOf(r, k, 2, kMaxNodeId + 1); }},
      {"numbers of 3", [](std::mt19937& r, int k) { return NumbersOf(r, k, 3, kMaxNodeId + 1); }},
      {"numbers of 2 below 19", [](std::mt19937& r, int k) { return NumbersOf(r, k, 2, 19); }},
      {"numbers of 3 below 19", [](std::mt19937& r, int k) { return NumbersOf(r, k, 3, 19); }},
      {"lines of 2", [](std::mt19937& r, int k) { return LinesOf(r, k, 2); }},
      {"lines of 3", [](std::mt19937& r, int k) { return LinesOf(r, k, 3); }},
      {"numbers of 2, self-loops kept",
       [](std::mt19937& r, int k) { return NumbersOf(r, k, 2, kMaxNodeId + 1, true); }},
      {"lines of 2 after a header", [](std::mt19937& r, int k) { return LinesOf(r, k, 2, true); }},
      {"names of 2", [](std::mt19937& r, int k) { return NamesOf(r, k, 2); }},
      {"names of 3", [](std::mt19937& r, int k) { return NamesOf(r, k, 3); }},
      {"mtx entries", [](std::mt19937& r, int k) { return MtxOf(r, k); }},
      {"lines of 2, CR ends", [](std::mt19937& r, int k) { return LinesOf(r, k, 2, false, "\r"); }},
      {"lines of 3, CR LF ends",
       [](std::mt19937& r, int k) { return LinesOf(r, k, 3, false, "\r\n"); }},
      {"lines of 2 after a header, CR ends",
       [](std::mt19937& r, int k) { return LinesOf(r, k, 2, true, "\r"); }},
      {"names of 2, CR ends", [](std::mt19937& r, int k) { return NamesOf(r, k, 2, "\r"); }},
      {"names of 2, CR LF ends", [](std::mt19937& r, int k) { return NamesOf(r, k, 2, "\r\n"); }},
      {"mtx entries, CR ends", [](std::mt19937& r, int k) { return MtxOf(r, k, "\r"); }},
      {"mtx entries, CR LF ends", [](std::mt19937& r, int k) { return MtxOf(r, k, "\r\n"); }},
  };
  std::mt19937 random(29);
  TempDir dir;
  const std::string plain = dir / "g.txt", packed = dir / "g.txt.gz";
  for (const auto& syntax : syntaxes) {
    for (int round = 0; round < 25; ++round) {
      const Input input = syntax.input(random, round);
      WriteFile(plain, input.text);
      WriteFile(packed, Compressed(Compression::kGzip, input.text));
      const Outcome expected = input.oracle(plain);
      const Outcome expected_packed = input.oracle(packed);
      for (const unsigned threads : {1u, 2u, 3u}) {
        const ScopedThreads scoped(threads);
        for (const uint64_t chunk_bytes : {1, 2, 5, 64, 0})
          ASSERT_EQ(ReadByEngine(plain, input.read(chunk_bytes)), expected)
              << syntax.name << ", text '" << input.text << "', threads " << threads
              << ", chunks of " << chunk_bytes;
        // Streamed: on several threads in batches of these many new bytes
        // (0: a block), parsed in chunks of 5 bytes or of the default size.
        for (const uint64_t batch_bytes : {1, 3, 7, 64, 0}) {
          const ScopedBatchSizes sizes(0, batch_bytes);
          ASSERT_EQ(ReadByEngine(packed, input.read(batch_bytes == 0 ? 0 : 5)), expected_packed)
              << syntax.name << ", gzip of '" << input.text << "', threads " << threads
              << ", batches of " << batch_bytes;
        }
      }
    }
  }
}

}  // namespace
