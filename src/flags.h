#pragma once
// Global options shared by every sub-command, and the helpers that add options
// to the command line with the error messages users see.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <set>
#include <string>

namespace flags {
// Empty means: standard input, standard output, format taken from the file name.
extern std::string input_file;
extern std::string output_file;
extern std::string input_format;
extern std::string output_format;
// The threads of parallel phases; 0 until given (then the CPUs available).
extern uint64_t threads;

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
