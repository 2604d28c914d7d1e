// The batches of streamed input (records/stream_batches.h) against the plain
// oracles (record_oracles.h): a record, a number or a CR LF cut at every
// place by a batch's end, the bytes carried across blocks and past the room
// before a block, a batch without a cut, the first bad record in a later
// batch, and the bytes before a decompression error, on one thread (in
// order) and on three (in batches).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "compressed_text.h"
#include "record_oracles.h"
#include "records/line_syntax.h"
#include "records/number_syntax.h"
#include "records/read_records.h"
#include "scoped_threads.h"
#include "temp_dir.h"

namespace {

using Read = std::function<RecordTally(GraphInput&, PairBuffer&, ProgressReporter&)>;

Read NumbersRead(int width) {
  return [=](GraphInput& input, PairBuffer& pairs, ProgressReporter& progress) {
    return ReadRecords(input, NumberSyntax(width), TestRuleOf(kMaxNodeId + 1), pairs, progress);
  };
}

Read LinesRead(int width) {
  return [=](GraphInput& input, PairBuffer& pairs, ProgressReporter& progress) {
    return ReadRecords(input, LineSyntax(width, input.name()), TestRuleOf(kMaxNodeId + 1), pairs,
                       progress);
  };
}

// A text of one syntax and its oracle's outcome for a file at `path`.
struct Case {
  const char* name;
  std::string text;
  bool lines;  // the line rule, or else the number stream
  int width;

  Outcome Oracle(const std::string& path) const {
    return lines ? ReadLinesByOracle(text, width, path)
                 : ReadByNextInt(path, width, kMaxNodeId + 1);
  }
  Read Engine() const { return lines ? LinesRead(width) : NumbersRead(width); }
};

TEST(StreamBatches, RecordsCutAtEveryPlaceGiveTheOracleAtOneThreadAndAtThree) {
  const Case cases[] = {
      {"numbers of 2, the last line without its end", "1 2\n3 4\n15 16\n7 8", false, 2},
      {"numbers of 3", "1 2 9\n3 4 99\n5 6 7\n1 1 1\n8 9 10\n", false, 3},
      {"numbers, two bad ids", "1 2\n3 4\n5 99999999999\n6 7\n8 99999999999\n", false, 2},
      {"lines, CR LF ends, a bad line last", "1 2\r\n3 4\r\n\r\n# c\r\n5 6\r\n7 x", true, 2},
      {"lines, CR ends, a bad line late", "1 2\r3 4\r\r5 6\r7 x\r8 9\r9 y", true, 2},
      {"lines, CR CR LF ends", "1 2\r\r\n3 4\r\r\n5 6\r\n", true, 2},
      {"lines of 3, a bad weight late", "1 2 0.5\n3 4 1e3\n5 6 w\n7 8 9\n", true, 3},
      {"lines, the last too short", "1 2\n3 4\n5", true, 2},
  };
  TempDir dir;
  const std::string packed = dir / "g.txt.gz";
  for (const Case& c : cases) {
    WriteFile(packed, Compressed(Compression::kGzip, c.text));
    const Outcome expected = c.Oracle(packed);
    {
      const ScopedThreads one(1);
      ASSERT_EQ(ReadByEngine(packed, c.Engine()), expected) << c.name << ", in order";
    }
    const ScopedThreads three(3);
    for (uint64_t batch_bytes = 1; batch_bytes <= c.text.size() + 1; ++batch_bytes) {
      const ScopedBatchSizes sizes(0, batch_bytes);
      ASSERT_EQ(ReadByEngine(packed, c.Engine()), expected)
          << c.name << ", batches of " << batch_bytes;
    }
  }
}

// Lines of two ids with CR LF ends, and `bad` (unless empty) after lines
// bad_at and bad_at + 50000; a comment line of long_line bytes after the
// first thousand.
std::string ManyLines(uint64_t lines, uint64_t long_line, uint64_t bad_at, const std::string& bad) {
  std::string text;
  for (uint64_t k = 0; k < lines; ++k) {
    text += std::to_string(k % 9973) + " " + std::to_string(k % 7919 + 1) + "\r\n";
    if (k == 1000) text += "#" + std::string(long_line, 'c') + "\r\n";
    if (!bad.empty() && (k == bad_at || k == bad_at + 50000)) text += bad + "\r\n";
  }
  return text;
}

// Blocks of kInputBlockBytes: the bytes after a cut are carried into the next
// block, within the room before it or copied beside it (a line longer than
// the room), and a batch without a cut in two blocks' length (a comment line
// of 600 kB) sends the rest of the input to the scanner in order. The first
// of two bad records, in a batch after batches of good ones, is the one
// reported, with its line.
TEST(StreamBatches, BytesCarriedAcrossBlocksGiveTheOracleAtOneThreadAndAtThree) {
  const Case cases[] = {
      {"lines, a line longer than the room", ManyLines(120000, 10000, 90000, "7 x"), true, 2},
      {"lines, a comment of two blocks", ManyLines(120000, 600000, 90000, "7 x"), true, 2},
      {"numbers, a bad id late", ManyLines(120000, 10000, 90000, "7 99999999999"), false, 2},
      {"lines, no bad line", ManyLines(120000, 10000, 0, ""), true, 2},
  };
  TempDir dir;
  const std::string packed = dir / "g.txt.gz";
  for (const Case& c : cases) {
    WriteFile(packed, Compressed(Compression::kGzip, c.text));
    const Outcome expected = c.Oracle(packed);
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      for (const uint64_t batch_bytes : {0, 100003}) {
        const ScopedBatchSizes sizes(kInputBlockBytes, batch_bytes);
        ASSERT_EQ(ReadByEngine(packed, c.Engine()), expected)
            << c.name << ", threads " << threads << ", batches of " << batch_bytes;
      }
    }
  }
}

// A gzip stream cut short: the records, the refusal of a line or the
// truncation, and the progress before it are those of the reader in order,
// whatever the batches.
TEST(StreamBatches, TheBytesBeforeADecompressionErrorAreThoseInOrderAtOneThreadAndAtThree) {
  std::mt19937 random(31);
  TempDir dir;
  const std::string packed = dir / "g.txt.gz";
  for (int round = 0; round < 40; ++round) {
    const bool lines = round % 2 == 0;
    const std::string text = lines ? RandomLines(random, 60, 3) : RandomNumbers(random, 200);
    const std::string whole = Compressed(Compression::kGzip, text);
    const size_t kept = std::uniform_int_distribution<size_t>(0, whole.size() - 1)(random);
    WriteFile(packed, whole.substr(0, kept));
    const Read read = lines ? LinesRead(2) : NumbersRead(2);
    Outcome expected;
    {
      const ScopedThreads one(1);
      expected = ReadByEngine(packed, read);
    }
    const ScopedThreads three(3);
    for (const uint64_t batch_bytes : {1, 5, 64, 0}) {
      const ScopedBatchSizes sizes(0, batch_bytes);
      ASSERT_EQ(ReadByEngine(packed, read), expected)
          << "'" << text << "' cut after " << kept << " of " << whole.size()
          << " compressed bytes, batches of " << batch_bytes;
    }
  }
}

}  // namespace
