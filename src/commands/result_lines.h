#pragma once
// The result lines of the sub-commands, on standard error, a label padded to
// the width of the command's longest and then the value.
#include <string>

void PrintResultLine(const std::string& label, const std::string& value, int label_width);
