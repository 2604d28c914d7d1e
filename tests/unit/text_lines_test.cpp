#include "io/text_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Short lines, empty lines, a line longer than a view, with or without the
// last line feed.
std::string RandomLines(std::mt19937& random) {
  std::string text;
  const int lines = random() % 12;
  for (int k = 0; k < lines; ++k) {
    const int kind = random() % 10;
    const size_t length = kind == 0 ? kLineViewBytes + random() % 50 : kind < 3 ? 0 : random() % 9;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i + k) % 26);
    if (k + 1 < lines || random() % 2) text += '\n';
  }
  return text;
}

// The oracle: the text cut at every line feed, each line cut to its view.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, std::min<size_t>(end - begin, kLineViewBytes)));
    begin = end + 1;
  }
  return lines;
}

TEST(TextLines, WholeTextAndEveryBlockSplitGiveTheLinesAndTheirViews) {
  std::mt19937 random(8);
  for (int round = 0; round < 300; ++round) {
    const std::string text = RandomLines(random);
    const std::vector<std::string> expected = LinesOf(text);
    std::vector<std::string> whole, split;
    const auto into = [](std::vector<std::string>& lines) {
      return [&lines](const unsigned char* begin, const unsigned char* end) {
        lines.emplace_back(begin, end);
        return true;
      };
    };
    ForEachLine(Bytes(text), Bytes(text) + text.size(), into(whole));
    ASSERT_EQ(whole, expected) << text;
    EXPECT_EQ(CountLines(Bytes(text), text.size()), expected.size()) << text;
    StreamLines stream;
    for (size_t at = 0; at < text.size();) {
      const size_t length =
          std::min<size_t>(text.size() - at, random() % 2 ? random() % 6 : random() % 5000);
      stream.Feed(Bytes(text) + at, Bytes(text) + at + length, into(split));
      at += length;
    }
    stream.Finish(into(split));
    ASSERT_EQ(split, expected) << text;
  }
}

TEST(TextLines, ChunksEndJustAfterALineFeed) {
  std::mt19937 random(2);
  for (int round = 0; round < 100; ++round) {
    const std::string text = RandomLines(random) + RandomLines(random);
    for (const uint64_t chunk_bytes : {1, 3, 100, 1 << 20}) {
      // The stretches passed by the search are the chunks, in order.
      std::vector<uint64_t> passed{0};
      const std::vector<uint64_t> bounds = SplitAtLineFeeds(Bytes(text), text.size(), chunk_bytes,
                                                            [&](uint64_t begin, uint64_t end) {
                                                              EXPECT_EQ(begin, passed.back());
                                                              passed.push_back(end);
                                                            });
      ASSERT_GE(bounds.size(), 2u);
      EXPECT_EQ(bounds.front(), 0u);
      EXPECT_EQ(bounds.back(), text.size());
      for (size_t c = 1; c + 1 < bounds.size(); ++c) {
        EXPECT_GT(bounds[c], bounds[c - 1]) << text;
        EXPECT_GE(bounds[c] - bounds[c - 1], std::min<uint64_t>(chunk_bytes, text.size()));
        EXPECT_EQ(text[bounds[c] - 1], '\n') << text;
      }
      for (size_t c = 0; c < passed.size(); ++c) EXPECT_EQ(passed[c], bounds[c]) << text;
      // The chunks' lines are the text's lines.
      uint64_t lines = 0;
      for (size_t c = 0; c + 1 < bounds.size(); ++c)
        lines += CountLines(Bytes(text) + bounds[c], bounds[c + 1] - bounds[c]);
      EXPECT_EQ(lines, LinesOf(text).size()) << text;
    }
  }
}

}  // namespace

namespace {

// Counted 16 bytes at a time, with lane sums flushed every 4080 bytes: the
// lines that ForEachLine gives for any stretch, and those starting with a digit.
TEST(TextLines, CountLineStartsMatchesTheLinesOfForEachLine) {
  std::mt19937 random(6);
  std::string text;
  while (text.size() < 20000) {
    const int kind = random() % 4;
    text += kind == 0 ? "\n" : kind == 1 ? "12 3\n" : kind == 2 ? " 4\n" : "% x\n";
  }
  for (int round = 0; round < 200; ++round) {
    uint64_t begin = random() % text.size(), end = random() % (text.size() + 1);
    if (begin > end) std::swap(begin, end);
    if (round == 0) begin = 0, end = text.size();
    LineStarts expected;
    ForEachLine(Bytes(text) + begin, Bytes(text) + end,
                [&](const unsigned char* line, const unsigned char* line_end) {
                  ++expected.lines;
                  expected.digit_first += line < line_end && *line >= '0' && *line <= '9';
                  return true;
                });
    const LineStarts got = CountLineStarts(Bytes(text), begin, end);
    ASSERT_EQ(got.lines, expected.lines) << begin << ".." << end;
    ASSERT_EQ(got.digit_first, expected.digit_first) << begin << ".." << end;
  }
}

}  // namespace
