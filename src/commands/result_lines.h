#pragma once
// The result lines of the sub-commands, on standard error, a label padded to
// the width of the command's longest and then the value. Every line printed
// here is also kept, so that with --json the lines of a sub-command are
// printed once more, when it ends, as one JSON object on standard output.
#include <cstdint>
#include <string>
#include <vector>

void PrintResultLine(const std::string& label, const std::string& value, int label_width);

// A line of several values, each right-aligned in a field of `column_width`
// after the label's field; an array in the JSON object.
void PrintResultColumns(const std::string& label, const std::vector<uint64_t>& values,
                        int label_width, int column_width);

// The key of a label in the JSON object: lower case, spaces and hyphens as
// underscores, the colon dropped ("Self-loops dropped:" is
// "self_loops_dropped").
std::string ResultKey(const std::string& label);

// Forgets the lines kept so far: a sub-command's object holds its own lines.
void ForgetResultLines();

// The lines kept since ForgetResultLines() as one JSON object on one line,
// the keys in the order printed; a value that is a JSON number as the line
// shows it (a double would drop the zeros of "1.50"), any other as a string.
// Empty when no line was printed.
std::string ResultLinesAsJson();
