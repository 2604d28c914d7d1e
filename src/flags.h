#pragma once
// Global options shared by every sub-command. The helpers that put options on
// the command line are in flag_options.h, apart, so that the code that only
// reads an option does not compile the command-line parser.
#include <cstdint>
#include <string>

namespace flags {
// Empty means: standard input, standard output, format taken from the file name.
extern std::string input_file;
extern std::string output_file;
extern std::string input_format;
extern std::string output_format;
// The threads of parallel phases; 0 until given (then the CPUs available).
extern uint64_t threads;
// el and tsv input read line by line: blank and comment lines skipped, each
// record the first fields of its line.
extern bool lines;
// No progress lines; warnings, results and errors are still printed.
extern bool quiet;
}  // namespace flags
