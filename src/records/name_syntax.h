#pragma once
// The line rule of --names (records/name_records.h) as a syntax. In order
// (streamed, or mapped at one thread) each name is numbered as it comes; in
// parallel windows the chunks end just after line ends, counting a chunk
// counts its lines as --lines does and estimates its names, parsing a chunk
// gives its names provisional ids in one table of all threads, and once
// every chunk is parsed the names are numbered and the pairs relabelled
// (records/name_numbering.h). Either way a name's id is the place of its
// first appearance among the names of the input.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graph/pair_buffer.h"
#include "io/text_lines.h"
#include "records/line_syntax.h"
#include "records/name_numbering.h"
#include "records/name_records.h"
#include "records/name_table.h"
#include "records/record_sink.h"
#include "records/syntax.h"
#include "util/span.h"

class NameSyntax {
 public:
  using Scanner = NameRecordScanner<NameTable>;

  // `width` fields a record (2 or 3), names numbered into `names`, lines
  // numbered after first_line; `input_name` names the input in messages.
  NameSyntax(int width, NameTable& names, uint64_t first_line, const std::string& input_name)
      : width_(width),
        names_(names),
        first_line_(first_line),
        name_(input_name),
        lines_(width, input_name, first_line) {}

  Scanner StartScanner() const { return Scanner(width_, names_, first_line_, name_); }
  Scanner StartMappedScanner(Span<unsigned char>) const { return StartScanner(); }

  template <typename Passed>
  std::vector<uint64_t> Split(const unsigned char* bytes, uint64_t size, uint64_t chunk_bytes,
                              Passed&& passed) const {
    std::vector<uint64_t> bounds = SplitAtLineEnds(bytes, size, chunk_bytes, passed);
    numbering_.SetBounds(bounds);
    return bounds;
  }

  // Counted as by --lines (units: the line ends; records: the lines that
  // may hold one), the names estimated.
  ChunkCount Count(const unsigned char* bytes, uint64_t begin, uint64_t end) const {
    numbering_.Estimate(bytes, begin, end);
    return lines_.Count(bytes, begin, end);
  }

  void CountsDone() const { numbering_.Start(); }

  uint64_t FirstSlot(const ChunkCount& before) const { return before.records; }

  template <typename Sink>
  bool ParseChunk(Span<unsigned char> bytes, uint64_t begin, uint64_t end, const ChunkCount& before,
                  Sink& sink) const {
    NameNumbering::ChunkNames names(numbering_, begin, before);
    NameRecordScanner<NameNumbering::ChunkNames> scanner(width_, names, first_line_ + before.units,
                                                         name_);
    if (!scanner.Feed(bytes.data() + begin, bytes.data() + end, sink)) return false;
    scanner.Finish(sink);
    return true;
  }

  void ChunksDone(PairBuffer& pairs, RecordTally& tally) const {
    numbering_.Finish(pairs, tally, names_);
  }

 private:
  int width_;
  NameTable& names_;
  uint64_t first_line_;
  const std::string& name_;
  LineSyntax lines_;                 // the count of a chunk
  mutable NameNumbering numbering_;  // of the parallel path
};
