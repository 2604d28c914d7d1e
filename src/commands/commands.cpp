/*
 * Keeps the describe functions in one growing list, in call order, duplicates included.
 */
#include "commands/commands.h"

namespace Commands {
std::vector<DescribeFunction>& Cmds() {
  static std::vector<DescribeFunction> commands;
  return commands;
}

void Register(DescribeFunction function) { Cmds().push_back(function); }
}  // namespace Commands
