#include "io/input.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compressed_text.h"
#include "flags.h"
#include "io/number_chunks.h"
#include "io/progress.h"
#include "io/text_lines.h"
#include "record_oracles.h"
#include "records/number_syntax.h"
#include "records/read_records.h"
#include "scoped_flags.h"
#include "scoped_threads.h"
#include "temp_dir.h"

namespace {

constexpr uint64_t kEnd = ~uint64_t{0};

// Every value nextInt returns for the file, up to and including two
// end-of-input values.
std::vector<uint64_t> Scan(const std::string& path) {
  const ScopedFlags scoped;
  flags::input_file = path;
  auto input = SetupGraphInput();
  std::vector<uint64_t> values;
  int ends = 0;
  while (ends < 2) {
    values.push_back(nextInt());
    if (values.back() == kEnd) ++ends;
  }
  return values;
}

std::vector<uint64_t> ScanText(const std::string& text) {
  TempDir dir;
  WriteFile(dir / "in", text);
  return Scan(dir / "in");
}

TEST(NextInt, DigitRunsAreNumbersAndEverythingElseSeparates) {
  const struct {
    std::string text;
    std::vector<uint64_t> values;
  } cases[] = {
      {"12 34\n", {12, 34, kEnd, kEnd}},      {"12", {12, kEnd, kEnd}},
      {"a1b22c", {1, 22, kEnd, kEnd}},        {"-7", {7, kEnd, kEnd}},
      {"3.25", {3, 25, kEnd, kEnd}},          {"", {kEnd, kEnd}},
      {"no digits at all\r\n", {kEnd, kEnd}}, {"18446744073709551616 5", {0, 5, kEnd, kEnd}},
      {"18446744073709551615", {kEnd, kEnd}}, {"007\t\t8\r\n", {7, 8, kEnd, kEnd}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanText(c.text), c.values) << c.text;
}

TEST(NextInt, NumbersSpanningReadBlocksAreWhole) {
  std::string text;
  std::vector<uint64_t> expected;
  for (uint64_t i = 0; i < 200000; ++i) {
    text += std::to_string(i * 7919) + (i % 3 ? " " : "\r\n");
    expected.push_back(i * 7919);
  }
  expected.push_back(kEnd);
  expected.push_back(kEnd);
  EXPECT_EQ(ScanText(text), expected);
}

TEST(NextInt, GzipInputReadsAsItsDecompressedBytes) {
  TempDir dir;
  const std::string text = "5 6\n7 8";
  // Two members: concatenated gzip files read as one stream.
  for (const char* part : {"5 6\n", "7 8"}) {
    gzFile out = gzopen((dir / "in.gz").c_str(), "ab");
    gzputs(out, part);
    gzclose(out);
  }
  EXPECT_EQ(Scan(dir / "in.gz"), (std::vector<uint64_t>{5, 6, 7, 8, kEnd, kEnd}));
}

TEST(NextInt, DamagedGzipInputIsAnError) {
  TempDir dir;
  gzFile out = gzopen((dir / "in.gz").c_str(), "wb");
  for (int i = 0; i < 1000; ++i) gzprintf(out, "%d %d\n", i, i + 1);
  gzclose(out);
  const std::string whole = ReadFile(dir / "in.gz");
  WriteFile(dir / "cut.gz", whole.substr(0, whole.size() / 2));
  EXPECT_THROW(Scan(dir / "cut.gz"), std::runtime_error);
  std::string garbled = whole;
  for (size_t i = 12; i < 40; ++i) garbled[i] = static_cast<char>(garbled[i] ^ 0x5a);
  WriteFile(dir / "bad.gz", garbled);
  EXPECT_THROW(Scan(dir / "bad.gz"), std::runtime_error);
}

TEST(SetupGraphInput, MissingFileCarriesTheSystemText) {
  const ScopedFlags scoped;
  flags::input_file = "/nonexistent/graph.el";
  try {
    auto input = SetupGraphInput();
    FAIL() << "opened a missing file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "No such file or directory: infile\n/nonexistent/graph.el: there is no such file; "
              "check the name and the folder it is in");
  }
}

// Lines as GraphInput::ReadLine gives them to the header readers: consumed up
// to their line end (LF, CR LF or CR), the last one maybe without one, each
// run of blanks kept as its first byte, each cut to its view; the rest of the
// input is left for the records.
TEST(GraphInput, ReadLineTakesTheLinesAndLeavesTheRest) {
  const std::string long_line(kLineViewBytes + 10, 'x');
  const struct {
    std::string text;
    std::vector<std::string> lines;  // read before nextInt() takes the rest
    std::vector<uint64_t> rest;
  } cases[] = {
      {"", {}, {kEnd}},
      {"a\nb", {"a", "b"}, {kEnd}},
      {"a\n\n1 2\n", {"a", ""}, {1, 2, kEnd}},
      {long_line + "\n7", {long_line.substr(0, kLineViewBytes)}, {7, kEnd}},
      {"a\rb\r\n\r\r\nc\r", {"a", "b", "", "", "c"}, {kEnd}},
      {"a \t  b\t\t\n5", {"a b\t"}, {5, kEnd}},
      {std::string(5000, ' ') + "3 3 1\n4", {" 3 3 1"}, {4, kEnd}},
      // The line feed of CR LF in the block after its CR.
      {std::string(kInputBlockBytes - 1, 'x') + "\r\n7",
       {long_line.substr(0, kLineViewBytes)},
       {7, kEnd}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFile(dir / "in", c.text);
    for (const bool piped : {false, true}) {
      const ScopedFlags scoped;
      const std::string packed = Compressed(Compression::kGzip, c.text);
      if (piped) WriteFile(dir / "in.gz", packed);
      flags::input_file = piped ? dir / "in.gz" : dir / "in";
      auto input = SetupGraphInput();
      std::string line;
      for (const std::string& expected : c.lines) {
        ASSERT_TRUE(input.ReadLine(line)) << c.text;
        EXPECT_EQ(line, expected);
      }
      if (c.rest == std::vector<uint64_t>{kEnd}) {
        EXPECT_FALSE(input.ReadLine(line)) << c.text;
      }
      std::vector<uint64_t> rest;
      do rest.push_back(nextInt());
      while (rest.back() != kEnd);
      EXPECT_EQ(rest, c.rest) << c.text << (piped ? " gzip" : "");
    }
  }
}

// Counted 16 bytes at a time, with lane sums flushed every 4080 bytes.
TEST(TextEdges, CountNumbersMatchesAByteByByteCount) {
  std::mt19937 random(9);
  const std::string text = RandomNumbers(random, 20000);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (int round = 0; round < 200; ++round) {
    uint64_t begin = random() % text.size(), end = random() % (text.size() + 1);
    if (begin > end) std::swap(begin, end);
    if (round == 0) begin = 0, end = text.size();
    uint64_t expected = 0;
    for (uint64_t i = begin; i < end; ++i)
      expected += IsDigit(bytes[i]) && (i == 0 || !IsDigit(bytes[i - 1]));
    ASSERT_EQ(CountNumbers(bytes, begin, end), expected) << begin << ".." << end;
  }
}

// Both splits cut only between numbers, the passed stretches are the chunks,
// and the tapered one shrinks its chunks only near the end, never below an
// eighth of a chunk but for the last.
TEST(TextEdges, SplitsCutBetweenNumbersAndTheTaperedOneShrinksOnlyAtTheEnd) {
  std::mt19937 random(4);
  const std::string text = RandomNumbers(random, 20000);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (const bool tapered : {false, true}) {
    for (const uint64_t chunk_bytes : {1, 7, 64, 1000, 1 << 20}) {
      std::vector<uint64_t> passed{0};
      const auto pass = [&](uint64_t begin, uint64_t end) {
        EXPECT_EQ(begin, passed.back());
        passed.push_back(end);
      };
      const std::vector<uint64_t> bounds =
          tapered ? SplitAtSeparatorsTapered(bytes, text.size(), chunk_bytes, pass)
                  : SplitAtSeparators(bytes, text.size(), chunk_bytes, pass);
      ASSERT_GE(bounds.size(), 2u);
      EXPECT_EQ(bounds.front(), 0u);
      EXPECT_EQ(bounds.back(), text.size());
      uint64_t numbers = 0;
      for (size_t c = 0; c + 1 < bounds.size(); ++c) {
        numbers += CountNumbers(bytes, bounds[c], bounds[c + 1]);
        if (c == 0) continue;
        EXPECT_FALSE(IsDigit(bytes[bounds[c]]) && IsDigit(bytes[bounds[c] - 1])) << bounds[c];
        const uint64_t least = !tapered ? chunk_bytes
                               : text.size() - bounds[c - 1] >= 32 * chunk_bytes
                                   ? chunk_bytes
                                   : std::max<uint64_t>(1, chunk_bytes / 8);
        EXPECT_GE(bounds[c] - bounds[c - 1], least) << chunk_bytes << " at " << bounds[c];
      }
      EXPECT_EQ(numbers, CountNumbers(bytes, 0, text.size()));
      for (size_t c = 0; c < passed.size(); ++c) EXPECT_EQ(passed[c], bounds[c]);
    }
  }
}

// Runs of every length up to past 2^64, followed by a separator, by the end
// of the bytes, or by a byte just outside the digits, read 8 bytes at a time
// where 8 are left: the value and the end of the run of the plain loop.
TEST(TextEdges, ReadDigitsMatchesTheByteLoop) {
  std::mt19937 random(3);
  for (int length = 0; length <= 30; ++length) {
    for (const std::string after : {"", " ", "/", ":", "\n7", "x12345678"}) {
      std::string text;
      for (int k = 0; k < length; ++k) text += static_cast<char>('0' + random() % 10);
      text += after;
      const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
      uint64_t expected = 0;
      int digits = 0;
      for (; digits < length; ++digits) expected = expected * 10 + (text[digits] - '0');
      const unsigned char* pos = bytes;
      EXPECT_EQ(ReadDigits(pos, bytes + text.size()), expected) << text;
      EXPECT_EQ(pos - bytes, digits) << text;
    }
  }
}

// Every block split of a text gives the records of the text in one piece.
TEST(TextEdges, StreamScannerCarriesNumbersAndRecordsAcrossBlocks) {
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    const std::string text =
        RandomNumbers(random, std::uniform_int_distribution<uint64_t>(0, 40)(random));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (const int width : {2, 3}) {
      std::vector<std::pair<uint64_t, uint64_t>> whole, split;
      const auto into = [](std::vector<std::pair<uint64_t, uint64_t>>& records) {
        return [&records](uint64_t u, uint64_t v) {
          records.emplace_back(u, v);
          return true;
        };
      };
      ScanChunkRecords(bytes, text.size(), 0, text.size(), 0, width, into(whole));
      StreamRecordScanner scanner(width);
      for (size_t at = 0; at < text.size();) {
        const size_t length = std::min<size_t>(text.size() - at, random() % 6);
        scanner.Feed(bytes + at, bytes + at + length, into(split));
        at += length;
      }
      scanner.Finish(into(split));
      ASSERT_EQ(split, whole) << text;
    }
  }
}

// The text compressed as gzip members of about equal parts, one a string.
std::vector<std::string> GzipMembers(const TempDir& dir, const std::string& text, int members) {
  std::vector<std::string> compressed;
  for (int m = 0; m < members; ++m) {
    const size_t begin = text.size() * m / members, end = text.size() * (m + 1) / members;
    gzFile out = gzopen((dir / "member.gz").c_str(), "wb");
    gzwrite(out, text.data() + begin, static_cast<unsigned>(end - begin));
    gzclose(out);
    compressed.push_back(ReadFile(dir / "member.gz"));
  }
  return compressed;
}

Outcome ReadNumbersByEngine(const std::string& path, int width, uint64_t id_bound) {
  return ReadByEngine(path, [&](GraphInput& input, PairBuffer& pairs, ProgressReporter& progress) {
    return ReadRecords(input, NumberSyntax(width), TestRuleOf(id_bound), pairs, progress);
  });
}

// Gzip input goes through the blocks read ahead; several blocks of it, so that
// numbers and records cross blocks, and errors come after records were kept.
TEST(TextEdges, GzipInputGivesTheRecordsAndErrorsOfTheNextIntLoop) {
  std::mt19937 random(3);
  TempDir dir;
  std::string text;
  for (int i = 0; i < 400000; ++i) text += std::to_string(random() % 5000) + (i % 2 ? "\n" : " ");
  const std::string path = dir / "g.gz";
  std::vector<std::string> members = GzipMembers(dir, text, 3);
  const std::string whole = members[0] + members[1] + members[2];
  // A wrong check value at the end of the second member.
  members[1][members[1].size() - 8] ^= 0x5a;
  const std::string damaged = members[0] + members[1] + members[2];
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"members", whole, ""},
      {"truncated", whole.substr(0, whole.size() / 2), "Truncated gzip data: "},
      {"damaged", damaged, "Invalid gzip data: "},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.bytes);
    for (const int width : {2, 3}) {
      const Outcome expected = ReadByNextInt(path, width, kMaxNodeId + 1);
      EXPECT_EQ(expected.error, c.error[0] ? c.error + path : "") << c.name;
      for (const unsigned threads : {1u, 3u}) {
        const ScopedThreads scoped(threads);
        EXPECT_EQ(ReadNumbersByEngine(path, width, kMaxNodeId + 1), expected)
            << c.name << " width " << width << " threads " << threads;
      }
    }
  }
}

}  // namespace

namespace {

// The other kinds through the same path: two streams, cut short, and with a
// wrong check value at the end.
TEST(TextEdges, EveryCompressionGivesTheRecordsAndErrorsOfTheNextIntLoop) {
  std::mt19937 random(4);
  TempDir dir;
  std::string text;
  for (int i = 0; i < 150000; ++i) text += std::to_string(random() % 5000) + (i % 2 ? "\n" : " ");
  const std::string path = dir / "g.txt";
  for (const Compression kind : {Compression::kBzip2, Compression::kXz, Compression::kZstd}) {
    const std::string name = CompressionName(kind);
    const std::string whole = Compressed(kind, text.substr(0, text.size() / 3)) +
                              Compressed(kind, text.substr(text.size() / 3));
    std::string damaged = whole;
    damaged[damaged.size() - 2] ^= 0x5a;
    const struct {
      const char* what;
      std::string bytes;
      std::string error;
    } cases[] = {
        {"streams", whole, ""},
        {"truncated", whole.substr(0, whole.size() / 2), "Truncated " + name + " data: " + path},
        {"damaged", damaged, "Invalid " + name + " data: " + path},
    };
    for (const auto& c : cases) {
      WriteFile(path, c.bytes);
      for (const int width : {2, 3}) {
        const Outcome expected = ReadByNextInt(path, width, kMaxNodeId + 1);
        EXPECT_EQ(expected.error, c.error) << name << " " << c.what;
        for (const unsigned threads : {1u, 3u}) {
          const ScopedThreads scoped(threads);
          EXPECT_EQ(ReadNumbersByEngine(path, width, kMaxNodeId + 1), expected)
              << name << " " << c.what << " width " << width << " threads " << threads;
        }
      }
    }
  }
}

}  // namespace
