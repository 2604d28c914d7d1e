#pragma once
// The application's command line: the help and version flags, the four
// global options and every registered sub-command.
#include <CLI/CLI.hpp>

void SetupCommandLine(CLI::App& app);
