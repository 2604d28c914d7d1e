#include "formats/comment_warning.h"

#include <iostream>
#include <string>

#include "flags.h"
#include "io/input.h"

void WarnIfInputStartsWithComment(bool suggest_lines) {
  const int first = PeekPastBlanks();
  if (first != '#' && first != '%') return;
  const std::string name = flags::input_file.empty() ? "standard input" : flags::input_file;
  std::cerr << "Warning: " + name +
                   " starts with a comment line; its numbers are read as node ids" +
                   (suggest_lines ? " (use --lines to skip comment lines)" : "") + "\n"
            << std::flush;
}
