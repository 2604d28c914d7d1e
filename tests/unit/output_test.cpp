#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <string>

#include "io/output.h"
#include "temp_dir.h"

namespace {

// Runs `body` with the output redirected to a temporary file and returns the
// file's bytes.
template <typename Body>
std::string Written(Body body) {
  TempDir dir;
  {
    ChangeOutputFile output(dir / "out");
    body();
    output.Close();
  }
  return ReadFile(dir / "out");
}

TEST(DecimalText, UnsignedAndSignedValues) {
  const struct {
    uint64_t value;
    const char* text;
  } unsigned_cases[] = {{0, "0"},          {7, "7"},       {10, "10"},     {99, "99"},
                        {100, "100"},      {999, "999"},   {1000, "1000"}, {1005, "1005"},
                        {100000, "100000"}, {12345678, "12345678"},
                        {std::numeric_limits<uint64_t>::max(), "18446744073709551615"}};
  for (const auto& c : unsigned_cases)
    EXPECT_EQ(Written([&] { write(c.value); }), c.text) << c.value;

  const struct {
    int32_t value;
    const char* text;
  } signed_cases[] = {{0, "0"}, {-1, "-1"}, {-2147483647 - 1, "-2147483648"},
                      {2147483647, "2147483647"}, {-1005, "-1005"}};
  for (const auto& c : signed_cases)
    EXPECT_EQ(Written([&] { write(c.value); }), c.text) << c.value;
}

TEST(DecimalText, MixedValuesInArgumentOrder) {
  const uint32_t node = 4294967295u;
  EXPECT_EQ(Written([&] { write('\t', uint64_t{12}, "P6\n", node, '\n'); }),
            "\t12P6\n4294967295\n");
}

TEST(OutputBuffer, HandsOnFullBlocksAtOnce) {
  TempDir dir;
  const std::string path = dir / "out";
  struct stat st;
  {
    ChangeOutputFile output(path);
    const std::string block(kOutputBufferSize - 1, 'x');
    writeBytes(block.data(), block.size());
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    write('y');  // the 65536th byte fills the buffer
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(kOutputBufferSize));
    write('z');  // starts a new block, still pending
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(kOutputBufferSize));
    output.Close();
  }
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, static_cast<off_t>(kOutputBufferSize + 1));
}

TEST(OutputRedirection, NestedScopesEachGetTheirOwnBytes) {
  TempDir dir;
  {
    ChangeOutputFile outer(dir / "outer");
    write("before ");
    {
      ChangeOutputFile inner(dir / "inner");
      write("inside");
      inner.Close();
    }
    write("after");
    outer.Close();
  }
  EXPECT_EQ(ReadFile(dir / "outer"), "before after");
  EXPECT_EQ(ReadFile(dir / "inner"), "inside");
}

TEST(OutputRedirection, OpenAndWriteFailuresCarryTheSystemText) {
  TempDir dir;
  try {
    ChangeOutputFile output(dir / "missing/folder/file");
    FAIL() << "opened a file in a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No such file or directory: outfile");
  }
  try {
    ChangeOutputFile output("/dev/full");
    write("some bytes");
    output.Close();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No space left on device: close of /dev/full");
    return;
  }
  FAIL() << "a write to /dev/full passed as success";
}

// An error on its way out leaves the scope without Close(): nothing is
// thrown from the destructor, the pending bytes are dropped and the outer
// stream is current again.
TEST(OutputRedirection, ScopeLeftByAnErrorDropsItsPendingBytes) {
  TempDir dir;
  {
    ChangeOutputFile outer(dir / "outer");
    write("kept ");
    try {
      ChangeOutputFile inner(dir / "inner");
      write("dropped");
      throw std::runtime_error("refused");
    } catch (const std::runtime_error&) {
    }
    write("after");
    outer.Close();
  }
  EXPECT_EQ(ReadFile(dir / "outer"), "kept after");
  EXPECT_EQ(ReadFile(dir / "inner"), "");
}

}  // namespace
