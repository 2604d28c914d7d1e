#pragma once
// The entry lines of a Matrix Market file (after its header) as a syntax of
// the reading engine (records/syntax.h): one entry "i j [values]" a line,
// comment and blank lines skipped, counted against the entries of the size
// line. An entry on the diagonal is no record; the others go to the sink
// 0-based. Chunks end just after line feeds; the lines and entries before a
// chunk number its lines and its entries.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/mtx_lines.h"
#include "io/text_lines.h"
#include "records/syntax.h"
#include "util/span.h"

// The entry lines in input order from a known place: the lines and the
// entries before them.
class MtxEntryLines {
 public:
  MtxEntryLines(const MtxSize& size, const std::string& name, uint64_t lines, uint64_t entries)
      : size_(size), name_(name), line_(lines), entries_(entries) {}

  // The next line, as its view (io/text_lines.h).
  template <typename Sink>
  bool Take(const unsigned char* begin, const unsigned char* end, Sink& sink) {
    ++line_;
    if (IsMtxCommentOrBlank(begin, end)) return true;
    if (entries_ == size_.entries)
      throw std::runtime_error("line " + std::to_string(line_) + " of " + name_ +
                               ": more entries than the " + std::to_string(size_.entries) +
                               " of the size line");
    uint64_t i, j;
    ParseMtxEntry(begin, end, line_, size_.rows, name_, i, j);
    ++entries_;
    return i == j || sink(i, j);
  }

  // The end of the input.
  void CheckAllSeen() const {
    if (entries_ < size_.entries)
      throw std::runtime_error(name_ + " ends after " + std::to_string(entries_) + " of the " +
                               std::to_string(size_.entries) + " entries of its size line");
  }

 private:
  const MtxSize& size_;
  const std::string& name_;
  uint64_t line_;  // lines taken so far
  uint64_t entries_;
};

class MtxEntrySyntax {
 public:
  // Entries of a file of `size`, the first after `header_lines` lines.
  MtxEntrySyntax(const MtxSize& size, uint64_t header_lines, const std::string& name)
      : size_(size), header_lines_(header_lines), name_(name) {}

  class Scanner {
   public:
    explicit Scanner(MtxEntryLines entries) : entries_(entries) {}

    template <typename Sink>
    bool Feed(const unsigned char* begin, const unsigned char* end, Sink& sink) {
      return lines_.Feed(begin, end, [&](const unsigned char* line, const unsigned char* line_end) {
        return entries_.Take(line, line_end, sink);
      });
    }

    template <typename Sink>
    void Finish(Sink& sink) {
      lines_.Finish([&](const unsigned char* line, const unsigned char* line_end) {
        return entries_.Take(line, line_end, sink);
      });
      entries_.CheckAllSeen();
    }

   private:
    StreamLines lines_;
    MtxEntryLines entries_;
  };

  Scanner StartScanner() const { return Scanner(MtxEntryLines(size_, name_, header_lines_, 0)); }
  Scanner StartMappedScanner(Span<unsigned char>) const { return StartScanner(); }

  template <typename Passed>
  std::vector<uint64_t> Split(const unsigned char* bytes, uint64_t size, uint64_t chunk_bytes,
                              Passed&& passed) const {
    return SplitAtLineFeeds(bytes, size, chunk_bytes, passed);
  }

  // units: the lines; records: the entries. A line that starts with a digit
  // is an entry line; only a chunk with other lines looks at them one by one.
  ChunkCount Count(const unsigned char* bytes, uint64_t begin, uint64_t end) const {
    const LineStarts starts = CountLineStarts(bytes, begin, end);
    ChunkCount count{starts.lines, starts.digit_first};
    if (starts.digit_first == starts.lines) return count;
    count.records = 0;
    ForEachLine(bytes + begin, bytes + end,
                [&](const unsigned char* line, const unsigned char* line_end) {
                  count.records += !IsMtxCommentOrBlank(line, line_end);
                  return true;
                });
    return count;
  }

  uint64_t FirstSlot(const ChunkCount& before) const { return before.records; }

  // The last chunk ends the input, so the entry count is complete there.
  template <typename Sink>
  bool ParseChunk(Span<unsigned char> bytes, uint64_t begin, uint64_t end, const ChunkCount& before,
                  Sink& sink) const {
    MtxEntryLines entries(size_, name_, header_lines_ + before.units, before.records);
    const bool went_on = ForEachLine(bytes.data() + begin, bytes.data() + end,
                                     [&](const unsigned char* line, const unsigned char* line_end) {
                                       return entries.Take(line, line_end, sink);
                                     });
    if (went_on && end == bytes.size()) entries.CheckAllSeen();
    return went_on;
  }

 private:
  const MtxSize& size_;
  uint64_t header_lines_;
  const std::string& name_;
};
