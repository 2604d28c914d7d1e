#include "commands/commands.h"

#include <utility>

namespace Commands {
std::vector<RegisterFunction>& Cmds() {
  static std::vector<RegisterFunction> commands;
  return commands;
}

void Register(RegisterFunction function) { Cmds().push_back(std::move(function)); }
}  // namespace Commands
