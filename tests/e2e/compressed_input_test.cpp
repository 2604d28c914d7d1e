// Compressed input of every kind (gzip, bzip2, xz, zstd), made with the
// command-line tools: recognised by its magic bytes whatever the name says,
// the name's suffix passed over in format detection, truncated and damaged
// data refused with the file's name, and compressed binary input refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

struct Kind {
  const char* name;    // as the messages say it
  const char* tool;    // compresses standard input to standard output
  const char* suffix;  // of compressed file names
};

const Kind kKinds[] = {
    {"gzip", "gzip -c", ".gz"},
    {"bzip2", "bzip2 -c", ".bz2"},
    {"xz", "xz -c", ".xz"},
    {"zstd", "zstd -q -c", ".zst"},
};

// `from` compressed by the kind's tool into `to`.
void Compress(const Kind& kind, const std::string& from, const std::string& to) {
  const std::string command = std::string(kind.tool) + " < " + from + " > " + to;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(CompressedInput, EveryKindOfEveryTextFormatReadsAsItsText) {
  TempDir dir;
  for (const Kind& kind : kKinds) {
    for (const std::string format : {"el", "tsv", "nde", "oly", "mtx"}) {
      const std::string what = std::string(kind.name) + " " + format;
      const std::string named = dir / ("g." + format + kind.suffix);
      Compress(kind, Fixture("tiny." + format), named);
      // The format by the name without its suffix; by magic bytes under a
      // plain name and from standard input.
      const std::string unnamed = dir / ("g." + format);
      WriteFile(unnamed, ReadFile(named));
      for (const RunResult& run :
           {RunSgraph({"convert", "-i", named, "-F", "el"}),
            RunSgraph({"convert", "-i", unnamed, "-F", "el"}),
            RunSgraph({"convert", "-f", format, "-F", "el"}, ReadFile(named))}) {
        EXPECT_EQ(run.exit_code, 0) << what << ": " << run.err;
        EXPECT_EQ(run.out, ReadFile(Fixture("tiny.el"))) << what;
      }
    }
  }
}

TEST(CompressedInput, ConcatenatedStreamsReadAsOne) {
  TempDir dir;
  WriteFile(dir / "first.el", "0 1\n0 2\n");
  WriteFile(dir / "second.el", "1 2\n1 3\n2 3\n3 4\n");
  for (const Kind& kind : kKinds) {
    Compress(kind, dir / "first.el", dir / "first");
    Compress(kind, dir / "second.el", dir / "second");
    WriteFile(dir / "g.el", ReadFile(dir / "first") + ReadFile(dir / "second"));
    const RunResult run = RunSgraph({"convert", "-i", dir / "g.el", "-F", "el"});
    EXPECT_EQ(run.exit_code, 0) << kind.name << ": " << run.err;
    EXPECT_EQ(run.out, ReadFile(Fixture("tiny.el"))) << kind.name;
  }
}

// Enough text for several blocks of compressed input.
std::string ManyEdges() {
  std::string text;
  for (uint32_t i = 1; i <= 200000; ++i)
    text += std::to_string(i % 5000) + " " + std::to_string(i * 7 % 5000) + "\n";
  return text;
}

TEST(CompressedInput, TruncatedOrDamagedDataIsRefusedWithTheFileName) {
  TempDir dir;
  WriteFile(dir / "big.el", ManyEdges());
  for (const Kind& kind : kKinds) {
    Compress(kind, dir / "big.el", dir / "whole");
    const std::string whole = ReadFile(dir / "whole");
    // Cut in the first block, in the middle, and before the last byte; the
    // check value at the end changed.
    std::string damaged = whole;
    damaged[damaged.size() - 2] ^= 0x5a;
    const struct {
      std::string what;
      std::string bytes;
      std::string message;
    } cases[] = {
        {"cut early", whole.substr(0, 20), "Truncated"},
        {"cut in the middle", whole.substr(0, whole.size() / 2), "Truncated"},
        {"last byte missing", whole.substr(0, whole.size() - 1), "Truncated"},
        {"check value changed", damaged, "Invalid"},
    };
    for (const auto& c : cases) {
      const std::string what = std::string(kind.name) + ", " + c.what;
      const std::string path = dir / "g.el";
      WriteFile(path, c.bytes);
      const RunResult run = RunSgraph({"convert", "-i", path, "-o", dir / "out.el"});
      EXPECT_EQ(run.exit_code, 1) << what;
      EXPECT_EQ(run.ErrLines(), Lines{c.message + " " + kind.name + " data: " + path}) << what;
      EXPECT_FALSE(FileExists(dir / "out.el")) << what;
      const RunResult piped = RunSgraph({"convert", "-f", "el", "-F", "el"}, c.bytes);
      EXPECT_EQ(piped.ErrLines(), Lines{c.message + " " + kind.name + " data: standard input"})
          << what;
    }
  }
}

// Damaged bytes in the middle decode to text whose records the reader
// refuses (an id too large) before the library meets the damage, for gzip
// only at the check value of the member's end: the damage is what is reported.
TEST(CompressedInput, DamagedDataIsReportedBeforeTheParseErrorsItCausesAtOneThreadAndAtThree) {
  TempDir dir;
  WriteFile(dir / "big.el", ManyEdges());
  for (const Kind& kind : kKinds) {
    Compress(kind, dir / "big.el", dir / "whole");
    std::string damaged = ReadFile(dir / "whole");
    for (size_t k = damaged.size() / 2; k < damaged.size() / 2 + 16; ++k) damaged[k] ^= 0x5a;
    const std::string path = dir / "g.el";
    WriteFile(path, damaged);
    for (const std::string threads : {"1", "3"}) {
      const std::string what = std::string(kind.name) + " at " + threads;
      const RunResult run = RunSgraph({"-t", threads, "convert", "-i", path, "-o", dir / "o.el"});
      EXPECT_EQ(run.exit_code, 1) << what;
      EXPECT_EQ(run.ErrLines(), Lines{"Invalid " + std::string(kind.name) + " data: " + path})
          << what;
      EXPECT_FALSE(FileExists(dir / "o.el")) << what;
      const RunResult piped = RunSgraph({"-t", threads, "info", "-f", "el"}, damaged);
      EXPECT_EQ(piped.exit_code, 1) << what;
      EXPECT_EQ(piped.ErrLines(),
                Lines{"Invalid " + std::string(kind.name) + " data: standard input"})
          << what;
    }
  }
}

// bzip2 streams and zstd frames one after another, as parallel compressors
// write them (here a stream per piece of the text, made by the tool), read as
// the text, and a damaged later stream is the damage, at one thread and at
// three, where the bzip2 streams are decoded side by side.
TEST(CompressedInput, StreamsOfParallelCompressorsReadAsTheTextAtOneThreadAndAtThree) {
  TempDir dir;
  const std::string text = ManyEdges();
  WriteFile(dir / "big.el", text);
  const std::string plain = RunSgraph({"convert", "-i", dir / "big.el", "-F", "el"}).out;
  for (const Kind& kind : {kKinds[1], kKinds[3]}) {
    std::string streams;
    for (size_t at = 0; at < text.size(); at += 300000) {
      WriteFile(dir / "piece.el", text.substr(at, 300000));
      Compress(kind, dir / "piece.el", dir / "piece");
      streams += ReadFile(dir / "piece");
    }
    std::string damaged = streams;
    for (size_t k = damaged.size() * 3 / 4; k < damaged.size() * 3 / 4 + 16; ++k)
      damaged[k] ^= 0x5a;
    WriteFile(dir / "g.el", streams);
    WriteFile(dir / "damaged.el", damaged);
    for (const std::string threads : {"1", "3"}) {
      const std::string what = std::string(kind.name) + " at " + threads;
      const RunResult run = RunSgraph({"-t", threads, "convert", "-i", dir / "g.el", "-F", "el"});
      EXPECT_EQ(run.exit_code, 0) << what << ": " << run.err;
      EXPECT_TRUE(run.out == plain) << what;
      const RunResult bad =
          RunSgraph({"-t", threads, "convert", "-i", dir / "damaged.el", "-o", dir / "out.el"});
      EXPECT_EQ(bad.exit_code, 1) << what;
      EXPECT_EQ(bad.ErrLines(),
                Lines{"Invalid " + std::string(kind.name) + " data: " + dir / "damaged.el"})
          << what;
      EXPECT_FALSE(FileExists(dir / "out.el")) << what;
    }
  }
}

TEST(CompressedInput, CompressedBinaryInputIsRefused) {
  TempDir dir;
  for (const Kind& kind : kKinds) {
    for (const std::string format : {"bin", "bel"}) {
      const std::string path = dir / ("g." + format + kind.suffix);
      Compress(kind, Fixture("tiny." + format), path);
      const RunResult run = RunSgraph({"convert", path, "-F", "el"});
      EXPECT_EQ(run.exit_code, 1) << kind.name << " " << format;
      EXPECT_EQ(run.ErrLines(), Lines{path + " is " + kind.name +
                                      "-compressed: decompress it before reading it as " + format});
    }
  }
}

}  // namespace
