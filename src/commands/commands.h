#pragma once
// The registry through which each sub-command adds itself to the command line.
// Command sources register during static initialisation; main() calls every
// registered function once with the application.
#include <CLI/CLI.hpp>
#include <functional>
#include <vector>

namespace Commands {
using RegisterFunction = std::function<void(CLI::App*)>;

// Function-local static, so it exists before the first registration whatever
// the order of static initialisation between sources.
std::vector<RegisterFunction>& Cmds();

void Register(RegisterFunction function);
}  // namespace Commands
