#pragma once
// --header: the first line that the line rule would read as a record (not
// blank, not a comment) is a header, such as a CSV export's column names.
#include <cstdint>
#include <string>

#include "io/input.h"
#include "io/text_lines.h"

// Reads the lines of `input` up to and including its header; returns how
// many, for the line numbers of the records after it.
inline uint64_t SkipHeaderLine(GraphInput& input) {
  std::string line;
  uint64_t lines = 0;
  while (input.ReadLine(line, IsFieldSeparator)) {
    ++lines;
    const uint64_t first = line.find_first_not_of(" \t,");
    if (first != std::string::npos && !IsCommentStart(line[first])) break;
  }
  return lines;
}
