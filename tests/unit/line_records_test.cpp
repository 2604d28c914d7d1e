// The line rule of --lines against a plain oracle that splits the text into
// lines and fields with strings: the scanner fed in pieces that cut lines
// anywhere, and the chunked, sequential and stream readers at every thread
// count give the records, the error and the progress lines of the oracle.
#include "formats/line_records.h"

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

#include "captured_progress.h"
#include "flags.h"
#include "formats/line_reading.h"
#include "graph/graph.h"
#include "io/input.h"
#include "io/progress.h"
#include "scoped_flags.h"
#include "scoped_threads.h"
#include "temp_dir.h"

namespace {

using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;

// What reading the lines gave: the records (sorted for the readers, whose
// pair order does not matter), the self-loops, the largest kept end, the
// progress text without its times, and the error.
struct Outcome {
  Pairs pairs;
  uint64_t self_loops = 0;
  uint64_t max_id = 0;
  std::string progress;
  std::string error;
  bool operator==(const Outcome& o) const {
    return pairs == o.pairs && self_loops == o.self_loops && max_id == o.max_id &&
           progress == o.progress && error == o.error;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << o.pairs.size() << " pairs, " << o.self_loops << " self-loops, max " << o.max_id
             << ", error '" << o.error << "', progress '" << o.progress << "'";
}

constexpr uint64_t kTestInterval = 3;

// The field as the messages show it.
std::string Quoted(const std::string& field) {
  std::string text = field.substr(0, 40);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return "'" + text + (field.size() > 40 ? "...'" : "'");
}

// The oracle: lines split at '\n', fields at runs of blanks, tabs, commas and
// CRs; a line without fields or whose first field starts with '#' or '%' is
// skipped.
Outcome ReadByOracle(const std::string& text, int width, const std::string& name) {
  Outcome outcome;
  CapturedProgress captured;
  {
    ProgressReporter progress("Reading edges", kTestInterval);
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    lines.push_back(line);
    for (size_t number = 1; number <= lines.size(); ++number) {
      std::vector<std::string> fields;
      std::string field;
      for (const char c : lines[number - 1] + " ") {
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
          if (!field.empty()) fields.push_back(field);
          field.clear();
        } else {
          field += c;
        }
      }
      if (fields.empty() || fields[0][0] == '#' || fields[0][0] == '%') continue;
      const std::string where = "line " + std::to_string(number) + " of " + name + ": ";
      std::vector<uint64_t> ids;
      for (int k = 0; k < width && outcome.error.empty(); ++k) {
        if (k >= static_cast<int>(fields.size())) {
          outcome.error = where + "too few fields (a record is " +
                          (width == 2 ? "two node ids" : "two node ids and a weight") + ")";
        } else if (fields[k].find_first_not_of("0123456789") != std::string::npos) {
          outcome.error =
              where + Quoted(fields[k]) + " is not " + (k == 2 ? "a weight" : "a node id");
        } else if (k < 2) {
          const std::string digits =
              fields[k].substr(std::min(fields[k].find_first_not_of('0'), fields[k].size() - 1));
          if (digits.size() > 10 || std::stoull(digits) > kMaxNodeId)
            outcome.error = where + Quoted(fields[k]) +
                            " is too large for a node id (ids must be at most 4294967294)";
          else
            ids.push_back(std::stoull(digits));
        }
      }
      if (!outcome.error.empty()) break;
      if (ids[0] == ids[1]) {
        ++outcome.self_loops;
        continue;
      }
      outcome.pairs.emplace_back(std::min(ids[0], ids[1]), std::max(ids[0], ids[1]));
      outcome.max_id = std::max(outcome.max_id, std::max(ids[0], ids[1]));
      progress.tick();
    }
  }
  std::sort(outcome.pairs.begin(), outcome.pairs.end());
  outcome.progress = captured.Text();
  if (!outcome.error.empty()) outcome.self_loops = 0;  // a failed read counts none
  return outcome;
}

Outcome ReadByReader(const std::string& path, int width, uint64_t chunk_bytes) {
  const ScopedFlags scoped;
  flags::input_file = path;
  Outcome outcome;
  CapturedProgress captured;
  {
    ProgressReporter progress("Reading edges", kTestInterval);
    PairBuffer pairs;
    try {
      auto input = SetupGraphInput();
      outcome.max_id = ReadTextLines(width, pairs, progress, chunk_bytes, outcome.self_loops);
    } catch (const std::runtime_error& e) {
      outcome.error = e.what();
    }
    for (const auto& [a, b] : pairs) outcome.pairs.emplace_back(a, b);
    if (!outcome.error.empty()) {  // what the oracle holds when it stops
      outcome.self_loops = 0;
      outcome.max_id = 0;
      for (const auto& [a, b] : outcome.pairs)
        outcome.max_id = std::max<uint64_t>(outcome.max_id, b);
    }
  }
  std::sort(outcome.pairs.begin(), outcome.pairs.end());
  outcome.progress = captured.Text();
  return outcome;
}

// Lines of records with assorted separators, extra fields, CRLF ends, blank
// and comment lines (some holding digits), and now and then a bad line: a
// word, a sign or a point in a field, a missing field, a long or too large
// number, a control byte.
std::string RandomLines(std::mt19937& random, int lines, int bad_percent) {
  std::uniform_int_distribution<int> percent(0, 99);
  const auto separator = [&] {
    static const char* const kinds[] = {" ", "\t", ",", ", ", "  ", " \t"};
    return std::string(kinds[percent(random) % 6]);
  };
  const auto id = [&] { return std::to_string(percent(random) % 12); };
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const int kind = percent(random);
    std::string line;
    if (kind < 8) {
      line = percent(random) < 50 ? "" : " \t";
    } else if (kind < 16) {
      line = std::string(percent(random) < 70 ? "" : "  ") + (percent(random) < 50 ? "#" : "%") +
             " 7 8 9 comment";
    } else if (kind < 16 + bad_percent) {
      static const char* const bad[] = {"x 1",
                                        "1",
                                        "1 -2",
                                        "1.5 2",
                                        "1 2x",
                                        "1\x01 2",
                                        "4294967295 1",
                                        "1 00000000000000000000000000000000000000000000007",
                                        "1 99999999999999999999999"};
      line = bad[percent(random) % 9];
    } else {
      line = (percent(random) < 10 ? " " : "") + id() + separator() + id();
      if (percent(random) < 40) line += separator() + id();  // the weight
      if (percent(random) < 20) line += separator() + "1.5 extra words 3";
      if (percent(random) < 5) line = "000" + line;
    }
    text += line + (percent(random) < 30 ? "\r\n" : "\n");
  }
  if (percent(random) < 50 && !text.empty()) text.pop_back();  // no line feed at the end
  return text;
}

// Every cut of the input into pieces gives the records of the whole text.
TEST(LineRecords, ScannerFedInPiecesGivesTheRecordsOfTheOracle) {
  std::mt19937 random(17);
  const std::string name = "g.el";
  for (int round = 0; round < 400; ++round) {
    const std::string text = RandomLines(random, 1 + round % 30, round % 3 == 0 ? 6 : 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (const int width : {2, 3}) {
      const Outcome expected = ReadByOracle(text, width, name);
      Outcome got;
      try {
        LineRecordScanner scanner(width, kMaxNodeId + 1, 0, name);
        const auto keep = [&](uint64_t u, uint64_t v) {
          if (u == v) {
            ++got.self_loops;
            return;
          }
          got.pairs.emplace_back(std::min(u, v), std::max(u, v));
          got.max_id = std::max(got.max_id, std::max(u, v));
        };
        for (size_t at = 0; at < text.size();) {
          const size_t length = std::min<size_t>(text.size() - at, random() % 6);
          scanner.Feed(bytes + at, bytes + at + length, keep);
          at += length;
        }
        scanner.Finish(keep);
      } catch (const std::runtime_error& e) {
        got.error = e.what();
      }
      std::sort(got.pairs.begin(), got.pairs.end());
      got.progress = expected.progress;
      if (!got.error.empty()) got.self_loops = 0;
      ASSERT_EQ(got, expected) << "width " << width << " text '" << text << "'";
    }
  }
}

void WriteGzip(const std::string& path, const std::string& text) {
  gzFile out = gzopen(path.c_str(), "wb");
  gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
  gzclose(out);
}

// The first bad line is the one reported whichever chunk or thread meets it,
// after the progress lines of the records before it.
TEST(LineRecords, ChunksOnEveryThreadCountGiveTheRecordsOfTheOracle) {
  std::mt19937 random(23);
  TempDir dir;
  const std::string plain = dir / "g.el", packed = dir / "g.el.gz";
  for (int round = 0; round < 30; ++round) {
    const std::string text = RandomLines(random, round * 7, round % 2 == 0 ? 2 : 0);
    WriteFile(plain, text);
    WriteGzip(packed, text);
    for (const int width : {2, 3}) {
      for (const std::string& path : {plain, packed}) {
        const Outcome expected = ReadByOracle(text, width, path);
        for (const unsigned threads : {1u, 2u, 3u}) {
          const ScopedThreads scoped(threads);
          for (const uint64_t chunk_bytes : {1, 2, 5, 64, 0})
            ASSERT_EQ(ReadByReader(path, width, chunk_bytes), expected)
                << "text '" << text << "' width " << width << " threads " << threads
                << " chunks of " << chunk_bytes << " " << path;
        }
      }
    }
  }
}

}  // namespace
