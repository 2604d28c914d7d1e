#pragma once
// The line rule of --lines (records/line_records.h) as a syntax: chunks end
// just after line ends; the line ends before a chunk number its lines, and
// its lines that can hold a record (three bytes or more, not starting with a
// comment's first byte) bound its records.
#include <cstdint>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "io/text_lines.h"
#include "records/line_records.h"
#include "records/syntax.h"
#include "util/span.h"

class LineSyntax {
 public:
  using Scanner = LineRecordScanner;

  // `width` fields a record (2 or 3), lines numbered after first_line (those
  // read before, a header); `input_name` names the input in messages.
  LineSyntax(int width, const std::string& input_name, uint64_t first_line = 0)
      : width_(width), first_line_(first_line), name_(input_name) {}

  Scanner StartScanner() const { return Scanner(width_, kIdBound, first_line_, name_); }
  Scanner StartMappedScanner(Span<unsigned char>) const { return StartScanner(); }
  Scanner ScannerAfter(const ChunkCount& before) const {
    return Scanner(width_, kIdBound, first_line_ + before.units, name_);
  }

  template <typename Passed>
  std::vector<uint64_t> Split(const unsigned char* bytes, uint64_t size, uint64_t chunk_bytes,
                              Passed&& passed) const {
    return SplitAtLineEnds(bytes, size, chunk_bytes, passed);
  }

  // units: the line ends; records: the lines that may hold one.
  ChunkCount Count(const unsigned char* bytes, uint64_t begin, uint64_t end) const {
    ChunkCount count;
    const unsigned char* pos = bytes + begin;
    const unsigned char* const chunk_end = bytes + end;
    while (pos < chunk_end) {
      const unsigned char* line_end = FindLineEnd(pos, chunk_end);
      if (line_end - pos >= 3 && !IsCommentStart(*pos)) ++count.records;
      if (line_end == chunk_end) break;
      ++count.units;
      pos = PastLineEnd(line_end, chunk_end);
    }
    return count;
  }

  uint64_t BatchCut(const unsigned char* bytes, uint64_t size) const {
    return LastLineStart(bytes, size);
  }

  uint64_t FirstSlot(const ChunkCount& before) const { return before.records; }

  template <typename Sink>
  bool ParseChunk(Span<unsigned char> bytes, uint64_t begin, uint64_t end, const ChunkCount& before,
                  Sink& sink) const {
    Scanner scanner = ScannerAfter(before);
    scanner.Feed(bytes.data() + begin, bytes.data() + end, sink);
    scanner.Finish(sink);
    return true;
  }

 private:
  static constexpr uint64_t kIdBound = kMaxNodeId + 1;

  int width_;
  uint64_t first_line_;
  const std::string& name_;
};
