// The line scanners (--lines, --names, mtx entry lines) against plain oracles
// that split the text into lines and fields with strings (record_oracles.h):
// each scanner fed in pieces that cut lines anywhere, a CR LF too, gives the
// records and the error of its oracle. The readers of the engine are checked
// in read_records_test.cpp.
#include "records/line_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "formats/mtx_entries.h"
#include "graph/graph.h"
#include "record_oracles.h"
#include "records/name_records.h"
#include "records/name_table.h"

namespace {

using Keep = std::function<bool(uint64_t, uint64_t)>;
// Feeds a scanner the text from `at`, then the end of the input.
using Scan =
    std::function<void(const std::string& text, size_t at, std::mt19937& random, const Keep& keep)>;

// The text fed in pieces of 0 to 5 bytes from `at`, as `Scanner` takes them.
template <typename Scanner>
void FeedInPieces(Scanner& scanner, const std::string& text, size_t at, std::mt19937& random,
                  const Keep& keep) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  Keep sink = keep;
  while (at < text.size()) {
    const size_t length = std::min<size_t>(text.size() - at, random() % 6);
    scanner.Feed(bytes + at, bytes + at + length, sink);
    at += length;
  }
  scanner.Finish(sink);
}

// What the scanner gives, as an Outcome (its progress taken from `expected`).
Outcome ScanInPieces(const Scan& scan, const std::string& text, size_t at, std::mt19937& random,
                     const Outcome& expected) {
  Outcome got;
  try {
    scan(text, at, random, [&](uint64_t u, uint64_t v) {
      if (u == v) {
        ++got.self_loops;
        return true;
      }
      got.pairs.emplace_back(std::min(u, v), std::max(u, v));
      got.max_id = std::max(got.max_id, std::max(u, v));
      return true;
    });
  } catch (const std::runtime_error& e) {
    got.error = e.what();
  }
  std::sort(got.pairs.begin(), got.pairs.end());
  got.progress = expected.progress;
  if (!got.error.empty()) got.self_loops = 0;
  return got;
}

// Where the lines after the first `lines` start, by the line rule.
size_t AfterLines(const std::string& text, uint64_t lines) {
  size_t at = 0;
  for (; lines > 0 && at < text.size(); ++at)
    if (text[at] == '\n' || text[at] == '\r') {
      lines--;
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    }
  return at;
}

TEST(LineScanners, FedInPiecesGiveTheRecordsOfTheirOracles) {
  const std::string name = "g.el";
  const struct {
    const char* what;
    std::function<std::string(std::mt19937&, int round, uint64_t& entries)> text;
    std::function<Outcome(const std::string& text, uint64_t entries)> oracle;
    std::function<size_t(const std::string& text)> start;
    std::function<Scan(uint64_t entries)> scan;
  } scanners[] = {
      {"lines of 2",
       [](std::mt19937& r, int k, uint64_t&) { return RandomLines(r, 1 + k % 30, k % 3 ? 0 : 6); },
       [&](const std::string& t, uint64_t) { return ReadLinesByOracle(t, 2, name); },
       [](const std::string&) { return size_t{0}; },
       [&](uint64_t) -> Scan {
         return [&](const std::string& t, size_t at, std::mt19937& r, const Keep& keep) {
           LineRecordScanner scanner(2, kMaxNodeId + 1, 0, name);
           FeedInPieces(scanner, t, at, r, keep);
         };
       }},
      {"lines of 3",
       [](std::mt19937& r, int k, uint64_t&) { return RandomLines(r, 1 + k % 30, k % 3 ? 0 : 6); },
       [&](const std::string& t, uint64_t) { return ReadLinesByOracle(t, 3, name); },
       [](const std::string&) { return size_t{0}; },
       [&](uint64_t) -> Scan {
         return [&](const std::string& t, size_t at, std::mt19937& r, const Keep& keep) {
           LineRecordScanner scanner(3, kMaxNodeId + 1, 0, name);
           FeedInPieces(scanner, t, at, r, keep);
         };
       }},
      {"names of 2",
       [](std::mt19937& r, int k, uint64_t&) { return RandomNames(r, 1 + k % 30, k % 3 ? 0 : 6); },
       [&](const std::string& t, uint64_t) { return ReadNamesByOracle(t, 2, name); },
       [](const std::string&) { return size_t{0}; },
       [&](uint64_t) -> Scan {
         return [&](const std::string& t, size_t at, std::mt19937& r, const Keep& keep) {
           NameTable names;
           NameRecordScanner<NameTable> scanner(2, names, 0, name);
           FeedInPieces(scanner, t, at, r, keep);
         };
       }},
      {"mtx entries",
       [](std::mt19937& r, int k, uint64_t& entries) {
         return RandomMtx(r, 1 + k % 30, k % 3 ? 0 : 6, entries);
       },
       [&](const std::string& t, uint64_t entries) { return ReadMtxByOracle(t, entries, name); },
       [](const std::string& t) { return AfterLines(t, kMtxHeaderLines); },
       [&](uint64_t entries) -> Scan {
         return [&, entries](const std::string& t, size_t at, std::mt19937& r, const Keep& keep) {
           MtxSize size;
           size.rows = size.columns = kMtxRows;
           size.entries = entries;
           MtxEntryScanner scanner(size, name, kMtxHeaderLines, 0);
           FeedInPieces(scanner, t, at, r, keep);
         };
       }},
  };
  std::mt19937 random(17);
  for (const auto& scanner : scanners) {
    for (int round = 0; round < 400; ++round) {
      uint64_t entries = 0;
      const std::string text = scanner.text(random, round, entries);
      const Outcome expected = scanner.oracle(text, entries);
      ASSERT_EQ(ScanInPieces(scanner.scan(entries), text, scanner.start(text), random, expected),
                expected)
          << scanner.what << ", text '" << text << "'";
    }
  }
}

}  // namespace
