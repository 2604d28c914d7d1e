#include "commands/result_lines.h"

#include <iomanip>
#include <iostream>
#include <sstream>

void PrintResultLine(const std::string& label, const std::string& value, int label_width) {
  std::ostringstream line;
  line << std::left << std::setw(label_width) << label << value << '\n';
  std::cerr << line.str() << std::flush;
}
