#pragma once
// The line rule of --names (records/name_records.h) as a syntax. Names are
// numbered by first appearance, so the records are read in order: the
// engine takes the in-order paths (kInOrderOnly), in the pieces of the line
// rule, releasing the pages behind.
#include <cstdint>
#include <string>
#include <vector>

#include "io/text_lines.h"
#include "records/line_syntax.h"
#include "records/name_records.h"
#include "records/name_table.h"
#include "util/span.h"

class NameSyntax {
 public:
  using Scanner = NameRecordScanner;
  // Names are numbered in input order: no chunk is parsed apart from those
  // before it.
  static constexpr bool kInOrderOnly = true;

  // `width` fields a record (2 or 3), names numbered by `names`, lines
  // numbered after first_line; `input_name` names the input in messages.
  NameSyntax(int width, NameTable& names, uint64_t first_line, const std::string& input_name)
      : width_(width), names_(names), first_line_(first_line), name_(input_name) {}

  Scanner StartScanner() const { return Scanner(width_, names_, first_line_, name_); }
  Scanner StartMappedScanner(Span<unsigned char>) const { return StartScanner(); }

  template <typename Passed>
  std::vector<uint64_t> Split(const unsigned char* bytes, uint64_t size, uint64_t chunk_bytes,
                              Passed&& passed) const {
    return SplitAtLineFeeds(bytes, size, chunk_bytes, passed);
  }

 private:
  int width_;
  NameTable& names_;
  uint64_t first_line_;
  const std::string& name_;
};
