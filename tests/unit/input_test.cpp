#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "flags.h"
#include "io/input.h"
#include "scoped_flags.h"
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
      {"12 34\n", {12, 34, kEnd, kEnd}},
      {"12", {12, kEnd, kEnd}},
      {"a1b22c", {1, 22, kEnd, kEnd}},
      {"-7", {7, kEnd, kEnd}},
      {"3.25", {3, 25, kEnd, kEnd}},
      {"", {kEnd, kEnd}},
      {"no digits at all\r\n", {kEnd, kEnd}},
      {"18446744073709551616 5", {0, 5, kEnd, kEnd}},
      {"18446744073709551615", {kEnd, kEnd}},
      {"007\t\t8\r\n", {7, 8, kEnd, kEnd}},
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
    EXPECT_STREQ(e.what(), "No such file or directory: infile");
  }
}

}  // namespace
