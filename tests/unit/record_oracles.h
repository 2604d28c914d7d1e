#pragma once
// Plain, obviously correct readers of the record syntaxes, and random texts
// for them, against which the reading engine (records/read_records.h) is
// checked; and the engine's harness, which reads a file through a syntax.
// Both give an Outcome: what a sequential reader holds when it stops.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "captured_progress.h"
#include "flags.h"
#include "graph/graph.h"
#include "graph/pair_buffer.h"
#include "io/input.h"
#include "io/progress.h"
#include "records/record_sink.h"
#include "records/stream_batches.h"
#include "scoped_flags.h"

// The pairs (sorted, as their order does not matter), the self-loops dropped
// (none counted when the read failed), the largest kept end, the progress
// lines without their times, and the error's message.
struct Outcome {
  std::vector<std::pair<uint64_t, uint64_t>> pairs;
  uint64_t self_loops = 0;
  uint64_t max_id = 0;
  std::string progress;
  std::string error;
  bool operator==(const Outcome& o) const {
    return pairs == o.pairs && self_loops == o.self_loops && max_id == o.max_id &&
           progress == o.progress && error == o.error;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << o.pairs.size() << " pairs, " << o.self_loops << " self-loops, max " << o.max_id
             << ", error '" << o.error << "', progress of " << o.progress.size() << " bytes ending "
             << o.progress.substr(o.progress.size() - std::min<size_t>(o.progress.size(), 60));
}

// A progress interval small enough for the small inputs of the tests.
constexpr uint64_t kTestInterval = 3;

// Records an oracle keeps, with the progress of a sequential reader; with
// keep_loops a self-loop is kept as a pair too, without a tick (--compact).
class OracleRecords {
 public:
  explicit OracleRecords(Outcome& outcome, bool keep_loops = false)
      : outcome_(outcome), keep_loops_(keep_loops) {}

  void Keep(uint64_t u, uint64_t v) {
    if (u == v) {
      ++outcome_.self_loops;
      if (keep_loops_) outcome_.pairs.emplace_back(u, u);
      return;
    }
    outcome_.pairs.emplace_back(std::min(u, v), std::max(u, v));
    outcome_.max_id = std::max(outcome_.max_id, std::max(u, v));
    progress_.tick();
  }

 private:
  Outcome& outcome_;
  bool keep_loops_;
  ProgressReporter progress_{"Reading edges", kTestInterval};
};

// Runs read(records) with the progress captured, then tidies the outcome.
inline Outcome RunOracle(const std::function<void(OracleRecords&)>& read, bool keep_loops = false) {
  Outcome outcome;
  CapturedProgress captured;
  {
    OracleRecords records(outcome, keep_loops);
    try {
      read(records);
    } catch (const std::runtime_error& e) {
      outcome.error = e.what();
    }
  }
  std::sort(outcome.pairs.begin(), outcome.pairs.end());
  outcome.progress = captured.Text();
  if (!outcome.error.empty()) outcome.self_loops = 0;
  return outcome;
}

// The batch sizes of the engine's streamed path (records/stream_batches.h)
// for the length of one scope.
class ScopedBatchSizes {
 public:
  ScopedBatchSizes(size_t block_bytes, uint64_t batch_bytes) : previous_(BatchSizesForTesting()) {
    BatchSizesForTesting() = BatchSizes{block_bytes, batch_bytes};
  }
  ~ScopedBatchSizes() { BatchSizesForTesting() = previous_; }
  ScopedBatchSizes(const ScopedBatchSizes&) = delete;
  ScopedBatchSizes& operator=(const ScopedBatchSizes&) = delete;

 private:
  BatchSizes previous_;
};

// The file at `path` read by the engine: read(input, pairs, progress), after
// `header` took what comes before the records.
inline Outcome ReadByEngine(
    const std::string& path,
    const std::function<RecordTally(GraphInput&, PairBuffer&, ProgressReporter&)>& read) {
  const ScopedFlags scoped;
  flags::input_file = path;
  Outcome outcome;
  CapturedProgress captured;
  {
    ProgressReporter progress("Reading edges", kTestInterval);
    PairBuffer pairs;
    try {
      auto input = SetupGraphInput();
      const RecordTally tally = read(input, pairs, progress);
      outcome.self_loops = tally.self_loops;
      outcome.max_id = tally.max_id;
    } catch (const std::runtime_error& e) {
      outcome.error = e.what();
    }
    for (const auto& [a, b] : pairs) {
      outcome.pairs.emplace_back(a, b);
      // What the oracle holds when it stops (a kept self-loop is no edge).
      if (!outcome.error.empty() && a != b) outcome.max_id = std::max<uint64_t>(outcome.max_id, b);
    }
  }
  std::sort(outcome.pairs.begin(), outcome.pairs.end());
  outcome.progress = captured.Text();
  return outcome;
}

// ---- The number stream ----

inline RecordRule TestRuleOf(uint64_t id_bound, bool keep_loops = false) {
  return RecordRule{id_bound,
                    [](uint64_t id) { throw std::runtime_error("refused " + std::to_string(id)); },
                    keep_loops};
}

// The sequential loop of nextInt() calls of the readers; with keep_loops the
// self-loops kept as pairs.
inline Outcome ReadByNextInt(const std::string& path, int width, uint64_t id_bound,
                             bool keep_loops = false) {
  const ScopedFlags scoped;
  flags::input_file = path;
  return RunOracle(
      [&](OracleRecords& records) {
        auto input = SetupGraphInput();
        for (;;) {
          const uint64_t u = nextInt();
          const uint64_t v = nextInt();
          for (int k = 2; k < width; ++k) nextInt();
          if (u == kEndOfInput || v == kEndOfInput) break;
          if (u >= id_bound) throw std::runtime_error("refused " + std::to_string(u));
          if (v >= id_bound) throw std::runtime_error("refused " + std::to_string(v));
          records.Keep(u, v);
        }
      },
      keep_loops);
}

// Numbers small enough for self-loops and refusals, now and then a long digit
// run (of leading zeros, or one that wraps modulo 2^64 into a refused id) or
// the all-ones value that ends the loop, between runs of assorted separators;
// sometimes no separator before or after.
inline std::string RandomNumbers(std::mt19937& random, uint64_t numbers) {
  const std::string separators = " \t\r\n,-.x";
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<uint64_t> small(0, 20);
  std::string text;
  const auto separator = [&] {
    const int length = 1 + percent(random) % 3;
    for (int k = 0; k < length; ++k) text += separators[percent(random) % separators.size()];
  };
  if (percent(random) < 30) separator();
  for (uint64_t i = 0; i < numbers; ++i) {
    if (i > 0) separator();
    const int kind = percent(random);
    if (kind < 3) {
      text += std::string(20 + percent(random) % 30, '0') + std::to_string(small(random));
    } else if (kind == 3 && percent(random) < 20) {
      text += "18446744073709551615";
    } else if (kind == 4 && percent(random) < 20) {
      text += std::string(20 + percent(random) % 30, static_cast<char>('1' + percent(random) % 9));
    } else {
      if (kind < 10) text += "00";
      text += std::to_string(small(random));
    }
  }
  if (percent(random) < 50) separator();
  return text;
}

// ---- Lines: the line rule of --lines, and mtx entry lines ----

// The text cut at LF, CR LF and CR; the last line is what follows the last
// line end, maybe nothing.
inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  lines.push_back(line);
  return lines;
}

// The text with each line end (LF, CR LF or CR) made `end`: the same lines.
inline std::string WithLineEnds(const std::string& text, const std::string& end) {
  std::string ended;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') {
      ended += text[i];
      continue;
    }
    ended += end;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return ended;
}

// A line end of the kinds files have: mostly LF, then CR LF, CR alone, and
// now and then CR CR LF (a CR end, then an empty line).
inline std::string RandomLineEnd(std::mt19937& random) {
  const int kind = std::uniform_int_distribution<int>(0, 99)(random);
  return kind < 55 ? "\n" : kind < 75 ? "\r\n" : kind < 95 ? "\r" : "\r\r\n";
}

// The fields of a line split at runs of the bytes of `separators`.
inline std::vector<std::string> FieldsOf(const std::string& line, const std::string& separators) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : line + separators[0]) {
    if (separators.find(c) != std::string::npos) {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  return fields;
}

inline bool AllDigits(const std::string& field) {
  return !field.empty() && field.find_first_not_of("0123456789") == std::string::npos;
}

// Whether strtod reads the whole field as a number.
inline bool IsRealNumber(const std::string& field) {
  char* end = nullptr;
  std::strtod(field.c_str(), &end);
  return !field.empty() && end == field.c_str() + field.size();
}

// The field as the messages of the line rule show it.
inline std::string Quoted(const std::string& field) {
  std::string text = field.substr(0, 40);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return "'" + text + (field.size() > 40 ? "...'" : "'");
}

// The line rule: lines at LF, CR LF and CR, fields at runs of blanks, tabs and
// commas, a weight any number that strtod reads; a line without
// fields or whose first field starts with '#' or '%' is skipped, and with
// `header` the first line that is not.
inline Outcome ReadLinesByOracle(const std::string& text, int width, const std::string& name,
                                 bool header = false) {
  return RunOracle([&](OracleRecords& records) {
    const std::vector<std::string> lines = LinesOf(text);
    bool header_left = header;
    for (size_t number = 1; number <= lines.size(); ++number) {
      const std::vector<std::string> fields = FieldsOf(lines[number - 1], " \t,");
      if (fields.empty() || fields[0][0] == '#' || fields[0][0] == '%') continue;
      if (std::exchange(header_left, false)) continue;
      const std::string where = "line " + std::to_string(number) + " of " + name + ": ";
      std::vector<uint64_t> ids;
      for (int k = 0; k < width; ++k) {
        if (k >= static_cast<int>(fields.size()))
          throw std::runtime_error(where + "too few fields (a record is " +
                                   (width == 2 ? "two node ids" : "two node ids and a weight") +
                                   ")");
        if (k == 2 ? !IsRealNumber(fields[k]) : !AllDigits(fields[k]))
          throw std::runtime_error(where + Quoted(fields[k]) + " is not " +
                                   (k == 2 ? "a weight" : "a node id"));
        if (k == 2) continue;
        const std::string digits =
            fields[k].substr(std::min(fields[k].find_first_not_of('0'), fields[k].size() - 1));
        if (digits.size() > 10 || std::stoull(digits) > kMaxNodeId)
          throw std::runtime_error(where + Quoted(fields[k]) +
                                   " is too large for a node id (ids must be at most 4294967294)");
        ids.push_back(std::stoull(digits));
      }
      records.Keep(ids[0], ids[1]);
    }
  });
}

// Lines of records with assorted separators, extra fields, weights in every
// form strtod reads, LF, CR LF and CR ends, long runs of blanks, blank and
// comment lines (some holding digits), and now and then a bad line: a word, a
// sign or a point in an id, a weight that is no number, a missing field, a
// long or too large number, a control byte.
inline std::string RandomLines(std::mt19937& random, int lines, int bad_percent) {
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
                                        "1 99999999999999999999999",
                                        "1 2 1e",
                                        "1 2 0x",
                                        "1 2 nan(x",
                                        "1 2 --1"};
      line = bad[percent(random) % 13];
    } else {
      static const char* const weights[] = {"0.5", "-1", "1e-3", "nan", "INF", "0x1p3", ".5"};
      line = (percent(random) < 10 ? " " : "") + id() + separator() + id();
      if (percent(random) < 40)
        line += separator() + (percent(random) < 50 ? id() : weights[percent(random) % 7]);
      if (percent(random) < 20) line += separator() + "1.5 extra words 3";
      if (percent(random) < 5) line = "000" + line;
      if (percent(random) < 3) line = std::string(100, ' ') + line;
    }
    text += line + RandomLineEnd(random);
  }
  if (percent(random) < 50 && !text.empty()) text.pop_back();  // no line end at the end
  return text;
}

// ---- Names: the line rule of --names ----

// The line rule with every field a name, the names numbered by first
// appearance (a std::map of those seen).
inline Outcome ReadNamesByOracle(const std::string& text, int width, const std::string& name) {
  return RunOracle([&](OracleRecords& records) {
    std::map<std::string, uint64_t> ids;
    const auto id_of = [&](const std::string& field) {
      return ids.emplace(field, ids.size()).first->second;
    };
    const std::vector<std::string> lines = LinesOf(text);
    for (size_t number = 1; number <= lines.size(); ++number) {
      const std::vector<std::string> fields = FieldsOf(lines[number - 1], " \t,");
      if (fields.empty() || fields[0][0] == '#' || fields[0][0] == '%') continue;
      if (static_cast<int>(fields.size()) < width) {
        if (fields.size() == 1) id_of(fields[0]);
        throw std::runtime_error("line " + std::to_string(number) + " of " + name +
                                 ": too few fields (a record is " +
                                 (width == 2 ? "two names" : "two names and a weight") + ")");
      }
      const uint64_t u = id_of(fields[0]);
      records.Keep(u, id_of(fields[1]));
    }
  });
}

// Lines of two or three names from a small set (some long, some alike in
// their first 8 bytes, some with bytes past ASCII, digits or '#' inside), assorted separators,
// extra fields, LF, CR LF and CR ends, blank and comment lines, and now and then a line of one
// name.
inline std::string RandomNames(std::mt19937& random, int lines, int bad_percent) {
  std::uniform_int_distribution<int> percent(0, 99);
  static const char* const kinds[] = {" ", "\t", ",", ", ", "  ", " \t"};
  const std::vector<std::string> names = {"alice",
                                          "bob",
                                          "carol",
                                          "7",
                                          "007",
                                          "x#1",
                                          "d%",
                                          "\xc3\xa9t\xc3\xa9",
                                          std::string(70, 'n'),
                                          "a",
                                          "B",
                                          "node-12",
                                          "1.5",
                                          "alice-bo",
                                          "alice-bob1",
                                          "alice-bob2"};
  const auto name = [&] { return names[percent(random) % names.size()]; };
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const int kind = percent(random);
    std::string line;
    if (kind < 8) {
      line = percent(random) < 50 ? "" : " \t";
    } else if (kind < 16) {
      line = (percent(random) < 50 ? "# " : "% ") + name() + " " + name();
    } else if (kind < 16 + bad_percent) {
      line = name();
    } else {
      line = name() + kinds[percent(random) % 6] + name();
      if (percent(random) < 40) line += kinds[percent(random) % 6] + name();
      if (percent(random) < 20) line += " extra words";
    }
    text += line + RandomLineEnd(random);
  }
  if (percent(random) < 50 && !text.empty()) text.pop_back();  // no line end at the end
  return text;
}

// The rows of the matrices of RandomMtx.
constexpr uint64_t kMtxRows = 9;
// The lines of RandomMtx's header.
constexpr uint64_t kMtxHeaderLines = 3;

// Matrix Market entry lines: lines at LF, CR LF and CR, fields at blanks and
// tabs, two fields of digits from 1 to the rows each; a line without fields
// or whose first starts with '%' is no entry; an entry past the size line's
// count, or too few of them, is refused. Diagonal entries are no records.
inline Outcome ReadMtxByOracle(const std::string& text, uint64_t entries, const std::string& name) {
  return RunOracle([&](OracleRecords& records) {
    const std::vector<std::string> lines = LinesOf(text);
    uint64_t seen = 0;
    for (size_t k = kMtxHeaderLines; k < lines.size(); ++k) {
      const std::string where = "line " + std::to_string(k + 1) + " of " + name + ": ";
      const std::vector<std::string> fields = FieldsOf(lines[k], " \t");
      if (fields.empty() || fields[0][0] == '%') continue;
      if (seen == entries)
        throw std::runtime_error(where + "more entries than the " + std::to_string(entries) +
                                 " of the size line");
      uint64_t index[2];
      for (int f = 0; f < 2; ++f) {
        if (f >= static_cast<int>(fields.size()))
          throw std::runtime_error(where + "an entry needs two indices");
        const std::string& field = fields[f];
        if (!AllDigits(field)) throw std::runtime_error(where + "'" + field + "' is not an index");
        const std::string digits =
            field.substr(std::min(field.find_first_not_of('0'), field.size() - 1));
        if (digits == "0")
          throw std::runtime_error(where + "index " + field +
                                   " is out of range (indices start at 1)");
        if (digits.size() > 3 || std::stoull(digits) > kMtxRows)
          throw std::runtime_error(where + "index " + field +
                                   " is out of range (the size line gives " +
                                   std::to_string(kMtxRows) + " rows)");
        index[f] = std::stoull(digits);
      }
      ++seen;
      if (index[0] != index[1]) records.Keep(index[0] - 1, index[1] - 1);
    }
    if (seen < entries)
      throw std::runtime_error(name + " ends after " + std::to_string(seen) + " of the " +
                               std::to_string(entries) + " entries of its size line");
  });
}

// A header of kMtxHeaderLines lines whose size line gives `entries`, then
// entry lines, some with values, comment and blank lines, LF, CR LF and CR
// ends, long runs of blanks and of leading zeros, and now and then a bad line:
// an index of 0 or past the rows, a word, one index.
inline std::string RandomMtx(std::mt19937& random, int lines, int bad_percent, uint64_t& entries) {
  std::uniform_int_distribution<int> percent(0, 99);
  const auto index = [&] { return std::to_string(1 + percent(random) % kMtxRows); };
  std::string body;
  uint64_t good = 0;
  for (int i = 0; i < lines; ++i) {
    const int kind = percent(random);
    std::string line;
    if (kind < 8) {
      line = percent(random) < 50 ? "" : " \t";
    } else if (kind < 16) {
      line = std::string(percent(random) < 70 ? "" : "  ") + "% 7 8 comment";
    } else if (kind < 16 + bad_percent) {
      static const char* const bad[] = {"0 1",   "1 10",  "x 1", "1",   "1 2x",
                                        "1\t-2", "1.5 2", "1,2", "000", "1 0000000000000000000010"};
      line = bad[percent(random) % 10];
    } else {
      line = (percent(random) < 10 ? " " : "") + index() + (percent(random) < 50 ? " " : "\t") +
             index();
      if (percent(random) < 30) line += " 1.5e3";
      if (percent(random) < 5) line = "00" + line;
      if (percent(random) < 3) line = std::string(100, '0') + line;
      if (percent(random) < 3) line = std::string(100, percent(random) < 50 ? ' ' : '\t') + line;
      ++good;
    }
    body += line + RandomLineEnd(random);
  }
  if (percent(random) < 50 && !body.empty()) body.pop_back();  // no line end at the end
  // Mostly as many entries as the lines hold; sometimes fewer or more.
  const int off = percent(random);
  entries = off < 15 && good > 0 ? good - 1 : off < 30 ? good + 1 : good;
  // Ends that add no line: the oracle knows the header's lines.
  const auto header_end = [&] {
    static const char* const ends[] = {"\n", "\r\n", "\r"};
    return std::string(ends[percent(random) % 3]);
  };
  return "%%MatrixMarket matrix coordinate real general" + header_end() + "% a comment" +
         header_end() + std::to_string(kMtxRows) + " " + std::to_string(kMtxRows) + " " +
         std::to_string(entries) + header_end() + body;
}
