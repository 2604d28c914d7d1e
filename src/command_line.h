#pragma once
// The application's command line: the help and version flags, the global
// options and every registered sub-command, built from their tables. The one
// place that compiles the command-line parser.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Parses the executable's arguments and runs the sub-commands they name, in
// order. When the parser ends the run (a word it refuses, --help, --version),
// prints what the parser prints for it and returns the parser's exit status;
// a refusal's first line is then followed by one naming a word that is
// neither a sub-command nor a file ("'infoo' is not a sub-command; did you
// mean 'info'?") or the flag that replaces a missing required option. Returns
// nothing once every sub-command has run. Errors of the sub-commands escape.
std::optional<int> RunCommandLine(int argc, char** argv);

// What the parser refused, with its message.
class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The same for the words after the program's name, given in-process (the
// tests, the fuzz targets): what the parser refuses escapes as a
// CommandLineError, with the same second line, instead of being printed.
void RunCommandLine(const std::vector<std::string>& words);
