#pragma once
// The registry of sub-commands. Each command source registers, during static
// initialisation, a function that describes its command as a table; the
// command line calls every registered function, in registration order, each
// time it is built.
#include <functional>
#include <string>
#include <vector>

#include "flag_options.h"

namespace Commands {

struct Command {
  std::string name;
  std::string description;  // the line of the help listing
  std::vector<flags::Option> options;
  std::function<void()> run{};  // once the whole command line is parsed, in the order given
  // It writes a graph to flags::output_file (standard output when empty).
  bool writes_graph = false;
};

// Resets the command's option variables and returns its table: the variables
// are globals, and a process (the unit tests) may build the command line more
// than once.
using DescribeFunction = Command (*)();

// Function-local static, so it exists before the first registration whatever
// the order of static initialisation between sources.
std::vector<DescribeFunction>& Cmds();

void Register(DescribeFunction function);

}  // namespace Commands
