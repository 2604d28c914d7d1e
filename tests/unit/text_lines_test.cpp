#include "io/text_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Short lines, empty lines, a line longer than any window, ended by LF, CR LF,
// CR or CR CR LF, with or without the last line end.
std::string RandomLines(std::mt19937& random) {
  static const char* const kEnds[] = {"\n", "\n", "\r\n", "\r", "\r\r\n"};
  std::string text;
  const int lines = random() % 12;
  for (int k = 0; k < lines; ++k) {
    const int kind = random() % 10;
    const size_t length = kind == 0 ? 5000 + random() % 50 : kind < 3 ? 0 : random() % 9;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i + k) % 26);
    if (k + 1 < lines || random() % 2) text += kEnds[random() % 5];
  }
  return text;
}

// The oracle: the text cut byte by byte at LF, CR LF and CR.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') {
      line += text[i];
      continue;
    }
    lines.push_back(line);
    line.clear();
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(TextLines, EveryLineEndsAtLineFeedCrLfOrCrAndComesWhole) {
  std::mt19937 random(8);
  for (int round = 0; round < 300; ++round) {
    const std::string text = RandomLines(random);
    const std::vector<std::string> expected = LinesOf(text);
    std::vector<std::string> got;
    ForEachLine(Bytes(text), Bytes(text) + text.size(),
                [&](const unsigned char* begin, const unsigned char* end) {
                  got.emplace_back(begin, end);
                  return true;
                });
    ASSERT_EQ(got, expected) << text;
    EXPECT_EQ(CountLines(Bytes(text), text.size()), expected.size()) << text;
    const bool open_end = !text.empty() && text.back() != '\n' && text.back() != '\r';
    EXPECT_EQ(CountLineEnds(Bytes(text), text.size()), expected.size() - open_end) << text;
    // The same line ends when the text comes in pieces that may cut a CR LF.
    PieceLineEnds piece_ends;
    uint64_t ends = 0;
    for (size_t at = 0; at < text.size();) {
      const size_t length = std::min<size_t>(text.size() - at, random() % 7);
      const unsigned char* const piece_end = Bytes(text) + at + length;
      const unsigned char* pos = piece_ends.Resume(Bytes(text) + at, piece_end);
      for (; (pos = FindLineEnd(pos, piece_end)) < piece_end; ++ends)
        pos = piece_ends.Past(pos, piece_end);
      at += length;
    }
    EXPECT_EQ(ends, expected.size() - open_end) << text;
    // The first CR or line feed from any place, among bytes of every value,
    // mostly those next to them.
    std::string bytes(random() % 40, '\0');
    for (char& byte : bytes) {
      static const char kNear[] = {'\n',   '\r',   '\x0b', '\x0c', '\x09',
                                   '\x0e', '\x8a', '\x8d', '\0'};
      byte = random() % 2 ? kNear[random() % 9] : static_cast<char>(random());
    }
    const size_t from = bytes.empty() ? 0 : random() % bytes.size();
    const size_t want = std::min(bytes.find_first_of("\r\n", from), bytes.size());
    EXPECT_EQ(FindLineEnd(Bytes(bytes) + from, Bytes(bytes) + bytes.size()) - Bytes(bytes), want);
  }
}

TEST(TextLines, ChunksEndJustAfterALineEndNeverInsideCrLf) {
  std::mt19937 random(2);
  for (int round = 0; round < 100; ++round) {
    const std::string text = RandomLines(random) + RandomLines(random);
    for (const uint64_t chunk_bytes : {1, 3, 100, 1 << 20}) {
      // The stretches passed by the search are the chunks, in order.
      std::vector<uint64_t> passed{0};
      const std::vector<uint64_t> bounds =
          SplitAtLineEnds(Bytes(text), text.size(), chunk_bytes, [&](uint64_t begin, uint64_t end) {
            EXPECT_EQ(begin, passed.back());
            passed.push_back(end);
          });
      ASSERT_GE(bounds.size(), 2u);
      EXPECT_EQ(bounds.front(), 0u);
      EXPECT_EQ(bounds.back(), text.size());
      for (size_t c = 1; c + 1 < bounds.size(); ++c) {
        EXPECT_GT(bounds[c], bounds[c - 1]) << text;
        EXPECT_GE(bounds[c] - bounds[c - 1], std::min<uint64_t>(chunk_bytes, text.size()));
        const char before = text[bounds[c] - 1];
        EXPECT_TRUE(before == '\n' || (before == '\r' && text[bounds[c]] != '\n')) << text;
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

// Counted 16 bytes at a time, with lane sums flushed every 4080 bytes: the
// lines that ForEachLine gives for any stretch, and those starting with a digit.
TEST(TextLines, CountLineStartsMatchesTheLinesOfForEachLine) {
  std::mt19937 random(6);
  std::string text;
  while (text.size() < 20000) {
    static const char* const kPieces[] = {"\n", "12 3\n", " 4\n", "% x\n", "5\r", "6\r\n", "\r"};
    text += kPieces[random() % 7];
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
