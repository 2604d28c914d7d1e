/*
 * Judges the input by its first character after blanks alone, so a comment line further down
 * brings no warning.
 */
#include "formats/comment_warning.h"

#include <string>

#include "flags.h"
#include "formats/input_warnings.h"
#include "io/input.h"
#include "io/text_lines.h"

void WarnIfInputStartsWithComment(bool suggest_lines) {
  const int first = PeekPastBlanks();
  if (!IsCommentStart(first)) return;
  // An empty name means standard input, which the message must still name.
  const std::string name = flags::input_file.empty() ? "standard input" : flags::input_file;
  WarnOnceThisRun("comment", name,
                  name + " starts with a comment line; its numbers are read as node ids" +
                      (suggest_lines ? " (use --lines to skip comment lines)" : ""));
}
