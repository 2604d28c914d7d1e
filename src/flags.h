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
// The id modes of el and tsv input. compact: the ids that occur numbered 0..k-1
// in ascending order. names: every field a label, nodes numbered by first
// appearance (line mode). header: the first line that is not blank or a
// comment skipped (line mode). save_ids: the file of the original id or name
// of every node, one a line in node order; empty: none written.
extern bool compact;
extern bool names;
extern bool header;
extern std::string save_ids;
// Each sub-command's result lines also as one JSON object on standard output.
extern bool json;
// The path, inside an archive given as input, of the member to read; empty:
// the one member whose name is a graph file's.
extern std::string member;
// The bytes the run may hold (0: the memory here); convert sorts the records
// of a larger input in runs on disk, in temp_dir (empty: TMPDIR, else the
// output's folder).
extern uint64_t memory;
extern std::string temp_dir;

// Whether el and tsv input is read by the line rule: --lines, or an option
// that implies it.
bool LineMode();
// The first of --lines, --names, --header, --compact and --save-ids given, or
// empty: the options that only el and tsv readers take.
std::string FirstLineReaderOption();
}  // namespace flags
