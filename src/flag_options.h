#pragma once
// The helpers that add options to the command line, with the error messages
// and exit codes users see.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <set>
#include <string>

#include "flags.h"

namespace flags {
// Adds an option that takes exactly one value. Giving it twice is the parser's
// "Expected exactly 1 arguments to ..." error; a value that does not convert is
// "Could not convert: ...". Both yield to a requested --help.
CLI::Option* AddOption(CLI::App* app, const std::string& name, std::string& variable,
                       const std::string& description);
CLI::Option* AddOption(CLI::App* app, const std::string& name, uint64_t& variable,
                       const std::string& description);
CLI::Option* AddOption(CLI::App* app, const std::string& name, double& variable,
                       const std::string& description);
// As above, refusing 0: a count of at least one.
CLI::Option* AddCountOption(CLI::App* app, const std::string& name, uint64_t& variable,
                            const std::string& description);
// As above, restricted to the given names (compared exactly).
CLI::Option* AddChoiceOption(CLI::App* app, const std::string& name, std::string& variable,
                             std::set<std::string> choices, const std::string& description);
}  // namespace flags
