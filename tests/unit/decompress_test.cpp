#include "io/decompress.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_frameHeaderSize
#include "compressed_text.h"
#include "scoped_threads.h"

namespace {

// Edge lines with long runs and repeats: matches that reach far back and
// give many bytes for a few, so that a decoder holds output it could not hand
// out yet.
std::string SampleText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += std::to_string(i % 300) + std::string(i % 7 == 0 ? 200 : 1, ' ') +
            std::to_string(i * 31 % 1000) + "\n";
  return text;
}

// What `compressed` decompresses to: the bytes handed out before the end or
// before the error, and the error. The first `head` bytes are given at the
// start, the rest through reads of at most `piece` bytes, handed out in calls
// for at most n bytes.
struct Decoded {
  std::string text, error;
};

Decoded Decode(Compression kind, const std::string& compressed, size_t head, size_t piece,
               size_t n) {
  head = std::min(head, compressed.size());
  size_t at = head;
  const auto read = [&](unsigned char* into, size_t room) {
    const size_t got = std::min({room, piece, compressed.size() - at});
    std::memcpy(into, compressed.data() + at, got);
    at += got;
    return got;
  };
  auto decompressor = StartDecompressor(
      kind, std::vector<unsigned char>(compressed.begin(), compressed.begin() + head), read, "g");
  Decoded decoded;
  std::vector<unsigned char> out(n);
  try {
    for (;;) {
      const size_t got = decompressor->Decompress(out.data(), n);
      if (got == 0) return decoded;
      EXPECT_LE(got, n);
      decoded.text.append(reinterpret_cast<const char*>(out.data()), got);
    }
  } catch (const std::runtime_error& e) {
    decoded.error = e.what();
  }
  return decoded;
}

std::string DecompressAll(Compression kind, const std::string& compressed, size_t head,
                          size_t piece, size_t n) {
  const Decoded decoded = Decode(kind, compressed, head, piece, n);
  EXPECT_EQ(decoded.error, "") << CompressionName(kind);
  return decoded.text;
}

// Edge lines of pseudo-random ids: text that compresses to about a third.
std::string RandomEdges(int lines) {
  std::string text;
  uint64_t state = 7;
  for (int i = 0; i < lines; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    text += std::to_string(state >> 44) + " " + std::to_string(state >> 20 & 0xfffff) + "\n";
  }
  return text;
}

std::string ErrorOf(Compression kind, const std::string& compressed) {
  return Decode(kind, compressed, kCompressionMagicBytes, 1 << 16, 1 << 16).error;
}

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(Decompress, MagicBytesNameTheKind) {
  const struct {
    std::string bytes;
    Compression kind;
  } cases[] = {
      {"\x1f\x8b", Compression::kGzip},
      {std::string("BZh91AY&SY"), Compression::kBzip2},
      {std::string("BZh1\x17\x72\x45\x38\x50\x90", 10), Compression::kBzip2},
      {std::string("BZh9 1 2\n0 1\n"), Compression::kNone},  // text, not a block
      {std::string("BZh0"
                   "1AY&SY"),
       Compression::kNone},
      {std::string("\xfd"
                   "7zXZ\0",
                   6),
       Compression::kXz},
      {std::string("\xfd"
                   "7zXZ",
                   5),
       Compression::kNone},
      {"\x28\xb5\x2f\xfd", Compression::kZstd},
      {"\x5a\x2a\x4d\x18", Compression::kZstd},  // a skippable frame
      {"\x28\xb5\x2f", Compression::kNone},
      {"0 1\n", Compression::kNone},
      {"", Compression::kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompressionOf(Bytes(c.bytes), c.bytes.size()), c.kind) << c.bytes;
  for (const Compression kind : EveryCompression())
    EXPECT_EQ(CompressionOf(Bytes(Compressed(kind, "0 1\n")), 10), kind) << CompressionName(kind);
}

TEST(Decompress, AnySizesOfReadsAndOfOutputsGiveTheText) {
  const std::string text = SampleText(3000);
  for (const Compression kind : EveryCompression()) {
    // Two streams: concatenated streams read as one.
    const std::string compressed = Compressed(kind, text) + Compressed(kind, "0 1\n");
    const struct {
      size_t head, piece, n;
    } sizes[] = {{10, 1 << 18, 1 << 18}, {10, 1, 1}, {0, 7, 3}, {4, 1 << 18, 1}, {10, 5, 4096}};
    for (const auto& s : sizes)
      ASSERT_EQ(DecompressAll(kind, compressed, s.head, s.piece, s.n), text + "0 1\n")
          << CompressionName(kind) << " head " << s.head << " reads " << s.piece << " outputs "
          << s.n;
    EXPECT_EQ(DecompressAll(kind, Compressed(kind, ""), 10, 1, 1), "") << CompressionName(kind);
  }
}

TEST(Decompress, EveryCutIsTruncatedAndTrailingBytesAreInvalid) {
  const std::string text = SampleText(40);
  for (const Compression kind : EveryCompression()) {
    const std::string compressed = Compressed(kind, text);
    const std::string name = CompressionName(kind);
    for (size_t cut = kCompressionMagicBytes; cut < compressed.size(); ++cut)
      ASSERT_EQ(ErrorOf(kind, compressed.substr(0, cut)), "Truncated " + name + " data: g")
          << name << " cut at " << cut << " of " << compressed.size();
    EXPECT_EQ(ErrorOf(kind, compressed + "0 1\n0 2\n1 2\n1 3\n"), "Invalid " + name + " data: g")
        << name;
  }
}

// Blocks are decoded side by side when threads are allowed; the bytes, and
// the errors of a cut or a damaged block, are those of one thread.
TEST(Decompress, XzBlocksDecodeAlikeOnOneAndThreeThreads) {
  const std::string text = RandomEdges(60000);
  const std::string blocks = XzInBlocks(text, 1 << 16);
  std::string damaged = blocks;
  damaged[blocks.size() / 2] ^= 0x5a;
  for (const unsigned threads : {1u, 3u}) {
    const ScopedThreads scoped(threads);
    EXPECT_EQ(DecompressAll(Compression::kXz, blocks, 10, 1 << 18, 1 << 18), text) << threads;
    for (const size_t cut : {size_t{100}, blocks.size() / 3, blocks.size() - 30})
      EXPECT_EQ(ErrorOf(Compression::kXz, blocks.substr(0, cut)), "Truncated xz data: g")
          << threads << " threads, cut at " << cut;
    EXPECT_EQ(ErrorOf(Compression::kXz, damaged), "Invalid xz data: g") << threads;
  }
}

// Two streams of a text and what the damaged input gives before its error:
// every byte that decodes before the damage, whatever the sizes of the reads
// and of the outputs and however many threads decode xz blocks.
TEST(Decompress, TheBytesBeforeAnErrorAreAllThoseBeforeTheDamage) {
  const std::string text = RandomEdges(60000);
  const std::string first = text.substr(0, text.size() / 3), second = text.substr(first.size());
  struct Streams {
    std::string name;
    Compression kind;
    std::string first, second;
  };
  std::vector<Streams> encodings;
  for (const Compression kind : EveryCompression())
    encodings.push_back(
        {CompressionName(kind), kind, Compressed(kind, first), Compressed(kind, second)});
  encodings.push_back(
      {"xz blocks", Compression::kXz, XzInBlocks(first, 1 << 16), XzInBlocks(second, 1 << 16)});
  // A wrong check value, length or footer: the next-to-last byte of a stream.
  const auto damage_end = [](std::string stream) {
    stream[stream.size() - 2] ^= 0x5a;
    return stream;
  };
  const auto damage_middle = [](std::string stream) {
    stream[stream.size() / 2] ^= 0x5a;
    return stream;
  };
  const struct {
    size_t piece, n;
    unsigned threads;
  } sizes[] = {{1 << 18, 1 << 18, 1}, {1 << 18, 1 << 18, 3}, {4099, 1 << 18, 3},
               {1 << 18, 4096, 3},    {333, 1000, 1},        {333, 1000, 3}};
  for (const Streams& s : encodings) {
    const std::string invalid = std::string("Invalid ") + CompressionName(s.kind) + " data: g";
    const std::string truncated = std::string("Truncated ") + CompressionName(s.kind) + " data: g";
    const struct {
      const char* what;
      std::string bytes;
      Decoded decoded;  // an empty text: what one thread gives with large reads
    } cases[] = {
        {"first end damaged", damage_end(s.first) + s.second, {first, invalid}},
        {"last end damaged", s.first + damage_end(s.second), {text, invalid}},
        {"trailing bytes", s.first + s.second + "0 1\n0 2\n1 2\n", {text, invalid}},
        {"middle damaged", damage_middle(s.first) + s.second, {"", invalid}},
        {"cut",
         (s.first + s.second).substr(0, s.first.size() + s.second.size() / 2),
         {"", truncated}},
    };
    for (const auto& c : cases) {
      Decoded expected = c.decoded;
      for (const auto& z : sizes) {
        const ScopedThreads scoped(z.threads);
        const Decoded decoded = Decode(s.kind, c.bytes, kCompressionMagicBytes, z.piece, z.n);
        if (expected.text.empty()) expected.text = decoded.text;
        EXPECT_EQ(decoded.error, expected.error) << s.name << " " << c.what;
        EXPECT_EQ(decoded.text.size(), expected.text.size())
            << s.name << " " << c.what << ", reads " << z.piece << " outputs " << z.n << " threads "
            << z.threads;
        EXPECT_TRUE(decoded.text == expected.text) << s.name << " " << c.what;
      }
    }
  }
}

// What CheckRestOfStream says after the first `taken` bytes were handed out:
// the error it throws, "" for none.
std::string RestOfStreamError(Compression kind, const std::string& compressed, size_t taken) {
  size_t at = 0;
  const auto read = [&](unsigned char* into, size_t room) {
    const size_t got = std::min(room, compressed.size() - at);
    std::memcpy(into, compressed.data() + at, got);
    at += got;
    return got;
  };
  auto decompressor = StartDecompressor(kind, {}, read, "g");
  std::vector<unsigned char> out(taken);
  try {
    if (taken > 0) decompressor->Decompress(out.data(), taken);
    decompressor->CheckRestOfStream();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// A reader that failed on the first bytes handed out learns whether the rest
// of their stream is damaged; a cut or a clean stream is no damage. The first
// bytes of the damaged stream decode before the damage is met.
TEST(Decompress, TheRestOfAStreamIsCheckedForDamageAfterAReaderFailed) {
  const std::string text = RandomEdges(60000);
  for (const Compression kind : EveryCompression()) {
    const std::string name = CompressionName(kind);
    const std::string whole = Compressed(kind, text);
    std::string middle = whole, end = whole;
    for (size_t k = whole.size() / 2; k < whole.size() / 2 + 16; ++k) middle[k] ^= 0x5a;
    end[end.size() - 2] ^= 0x5a;
    const struct {
      const char* what;
      std::string bytes;
      std::string error;
    } cases[] = {
        {"clean", whole, ""},
        {"cut", whole.substr(0, whole.size() / 2), ""},
        {"middle damaged", middle, "Invalid " + name + " data: g"},
        {"check value damaged", end, "Invalid " + name + " data: g"},
    };
    for (const auto& c : cases) {
      for (const size_t taken : {size_t{0}, size_t{100}})
        EXPECT_EQ(RestOfStreamError(kind, c.bytes, taken), c.error)
            << name << ", " << c.what << ", after " << taken << " bytes";
    }
  }
}

// An xz stream whose single block's header asks for the dictionary that
// `dictionary_byte` encodes ((2 + its low bit) << (its half + 11) bytes: 36
// is 1 GiB, 37 is 1.5 GiB); the data needs no more than it had.
std::string WithXzDictionary(std::string stream, uint8_t dictionary_byte) {
  constexpr size_t kStreamHeaderBytes = 12;
  const size_t header = kStreamHeaderBytes;
  const size_t header_bytes = (static_cast<unsigned char>(stream[header]) + 1u) * 4;
  const unsigned flags = static_cast<unsigned char>(stream[header + 1]);
  size_t at = header + 2;
  const auto skip_number = [&] {
    while (static_cast<unsigned char>(stream[at++]) & 0x80) {
    }
  };
  if (flags & 0x40) skip_number();  // compressed size
  if (flags & 0x80) skip_number();  // uncompressed size
  EXPECT_EQ(flags & 3, 0u) << "one filter";
  EXPECT_EQ(stream.substr(at, 2), "\x21\x01") << "LZMA2 with its one byte of properties";
  stream[at + 2] = static_cast<char>(dictionary_byte);
  const size_t check = header + header_bytes - 4;
  const uint32_t crc =
      lzma_crc32(reinterpret_cast<const uint8_t*>(stream.data()) + header, header_bytes - 4, 0);
  for (int k = 0; k < 4; ++k) stream[check + k] = static_cast<char>(crc >> (8 * k));
  return stream;
}

// A dictionary of 1 GiB, the most a window may take, decodes; the next size
// a header can ask for is refused before it is allocated.
TEST(Decompress, AnXzDictionaryOfOneGibibyteIsTheLargestAllowed) {
  const std::string text = SampleText(300);
  const std::string stream = Compressed(Compression::kXz, text);
  EXPECT_EQ(DecompressAll(Compression::kXz, WithXzDictionary(stream, 36), 10, 1 << 18, 1 << 18),
            text);
  EXPECT_EQ(ErrorOf(Compression::kXz, WithXzDictionary(stream, 37)),
            "Cannot decompress g: its xz data needs more than 1024 MiB of memory");
}

// Magic bytes followed by what a bel file's records look like are not a
// stream; a stream's first 64 KiB are, however long it is.
TEST(Decompress, OnlyACleanStartCountsAsACompressedStream) {
  std::string records;
  for (uint32_t i = 0; i < 1000; ++i)
    for (const uint32_t id : {i, i + 1}) records.append(reinterpret_cast<const char*>(&id), 4);
  const std::string magics[] = {"\x1f\x8b\x08\x00", "BZh91AY&SY",
                                std::string("\xfd"
                                            "7zXZ\0",
                                            6),
                                "\x28\xb5\x2f\xfd"};
  for (const Compression kind : EveryCompression()) {
    const std::string compressed = Compressed(kind, RandomEdges(50000));
    EXPECT_GT(compressed.size(), 1u << 16) << CompressionName(kind);
    EXPECT_TRUE(StartsCleanStream(kind, Bytes(compressed), compressed.size()))
        << CompressionName(kind);
    const std::string fake = magics[static_cast<int>(kind) - 1] + records;
    ASSERT_EQ(CompressionOf(Bytes(fake), fake.size()), kind);
    EXPECT_FALSE(StartsCleanStream(kind, Bytes(fake), fake.size())) << CompressionName(kind);
  }
}

}  // namespace

namespace {

// The second block of a zstd frame with a reserved block type: the first
// block comes out whole before the error, however the input is read.
TEST(Decompress, ZstdGivesTheBlockBeforeABadBlockHeader) {
  const std::string text = RandomEdges(30000);
  std::string frame = Compressed(Compression::kZstd, text);
  size_t at = ZSTD_frameHeaderSize(frame.data(), frame.size());
  const auto byte = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(frame[i]));
  };
  const uint32_t header = byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16;
  ASSERT_EQ(header & 1, 0u);                             // not the last block
  at += 3 + ((header >> 1 & 3) == 1 ? 1 : header >> 3);  // an RLE block holds one byte
  frame[at] |= 0x06;
  for (const size_t piece : {size_t{1} << 18, size_t{4099}, size_t{7}}) {
    const Decoded decoded =
        Decode(Compression::kZstd, frame, kCompressionMagicBytes, piece, 1 << 18);
    EXPECT_EQ(decoded.error, "Invalid zstd data: g");
    EXPECT_EQ(decoded.text.size(), size_t{ZSTD_BLOCKSIZE_MAX}) << "reads of " << piece;
  }
}

}  // namespace

namespace {

// zlib's verdict on gzip input given whole, the oracle of the gzip
// decoder's refusals: "Invalid", "Truncated" or "" for input that decodes.
// Members follow each other until the input ends.
std::string ZlibVerdict(const std::string& compressed) {
  z_stream stream{};
  inflateInit2(&stream, 15 + 16);
  stream.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::vector<unsigned char> out(1 << 16);
  std::string verdict;
  for (;;) {
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_OK) continue;
    if (status == Z_STREAM_END) {
      if (stream.avail_in == 0) break;
      inflateReset(&stream);
      continue;
    }
    verdict = status == Z_BUF_ERROR ? "Truncated" : "Invalid";
    break;
  }
  inflateEnd(&stream);
  return verdict;
}

// Every byte of two members damaged in turn (a bit, and several), the bytes
// after them and their cuts: the decoder refuses what zlib refuses, with the
// same message, and gives the same bytes before the error however the input
// is read and the output asked for. The header's first bytes and the check
// values of the trailer (the CRC, the length) are among the bytes damaged.
// (zlib refuses some code tables whole where ISA-L decodes the codes up to
// the first it cannot: the bytes before an error are not always zlib's.)
TEST(Decompress, GzipRefusesWhatZlibRefusesWithTheSameBytesAtEveryReadSize) {
  const std::string first = Compressed(Compression::kGzip, RandomEdges(3000));
  const std::string whole = first + Compressed(Compression::kGzip, SampleText(300));
  std::vector<std::string> inputs;
  // Every byte near the headers and trailers, one in 331 in between.
  const auto near_a_bound = [&](size_t at) {
    for (const size_t bound : {size_t{0}, first.size(), whole.size()})
      if (at + 24 > bound && at < bound + 24) return true;
    return false;
  };
  for (size_t at = 0; at < whole.size(); at += near_a_bound(at) ? 1 : 331)
    for (const char flip : {'\x01', '\x5a'}) {
      std::string damaged = whole;
      damaged[at] ^= flip;
      inputs.push_back(damaged);
    }
  const std::string afters[] = {"\x1f",
                                "\x1f\x8b\x08",
                                "\x1f\x8c",
                                std::string("\x1f\x8b\x07\x00", 4),
                                "\x1f\x8b\x08\x20",
                                std::string("\x1f\x8b\x08\x00\x00", 5),
                                "0",
                                "\n0 1\n"};
  for (const std::string& after : afters) inputs.push_back(whole + after);
  for (const size_t cut : {size_t{11}, first.size() - 4, first.size() + 1, first.size() + 12})
    inputs.push_back(whole.substr(0, cut));
  for (const std::string& input : inputs) {
    const std::string verdict = ZlibVerdict(input);
    const Decoded large = Decode(Compression::kGzip, input, 10, 1 << 18, 1 << 18);
    for (const auto& [piece, n] :
         {std::pair<size_t, size_t>{333, 1000}, {7, 7}, {4099, 1 << 17}, {1 << 18, 1 << 18}}) {
      const Decoded decoded = Decode(Compression::kGzip, input, 10, piece, n);
      const std::string what = "input " + std::to_string(&input - inputs.data()) + ", reads " +
                               std::to_string(piece) + " outputs " + std::to_string(n);
      ASSERT_EQ(decoded.error.substr(0, decoded.error.find(' ')), verdict) << what;
      ASSERT_EQ(decoded.error, large.error) << what;
      ASSERT_EQ(decoded.text.size(), large.text.size()) << what;
      ASSERT_TRUE(decoded.text == large.text) << what;
    }
  }
}

}  // namespace

namespace {

// The bzip2 streams of parallel compressors are decoded side by side on
// several threads (zstd frames in order): the bytes, and the errors of a
// damaged or cut later stream or of bytes after the last that begin like a
// stream, with the bytes before them, are those of one thread, however the
// input is read.
TEST(Decompress, StreamsOfParallelCompressorsDecodeAlikeAtOneThreadAndAtThree) {
  const std::string text = RandomEdges(80000);
  for (const Compression kind : {Compression::kBzip2, Compression::kZstd}) {
    const std::string name = CompressionName(kind);
    const std::string streams = InStreams(kind, text, 100000);
    const std::string last = Compressed(kind, text.substr(0, 100000));
    std::string damaged = streams, damaged_end = streams;
    damaged[streams.size() * 2 / 3] ^= 0x5a;
    damaged_end[streams.size() - 2] ^= 0x5a;
    const struct {
      const char* what;
      std::string bytes;
    } cases[] = {
        {"whole", streams},
        {"a later stream damaged", damaged},
        {"the last check value damaged", damaged_end},
        {"cut in a later stream", streams.substr(0, streams.size() * 3 / 4)},
        {"bytes after that begin like a stream", streams + last.substr(0, last.size() / 2)},
    };
    for (const auto& c : cases) {
      Decoded expected;
      {
        const ScopedThreads one(1);
        expected = Decode(kind, c.bytes, kCompressionMagicBytes, 1 << 18, 1 << 18);
      }
      if (c.bytes == streams) {
        EXPECT_TRUE(expected.text == text && expected.error.empty()) << name;
      }
      const ScopedThreads three(3);
      for (const auto& [piece, n] : {std::pair<size_t, size_t>{1 << 18, 1 << 18}, {4099, 1000}}) {
        const Decoded decoded = Decode(kind, c.bytes, kCompressionMagicBytes, piece, n);
        EXPECT_EQ(decoded.error, expected.error) << name << ", " << c.what;
        EXPECT_EQ(decoded.text.size(), expected.text.size()) << name << ", " << c.what;
        EXPECT_TRUE(decoded.text == expected.text) << name << ", " << c.what;
      }
    }
  }
}

}  // namespace
