#pragma once
// The input files of this run, so that no output replaces one of them. A run
// that names an input as its output (directly or through symlinks) would lose
// the input, or cut it short under a reader that maps it.
#include <cstddef>
#include <string>

// Notes the open file as an input (only regular files count). `in_place`:
// the file is mapped and read in place. Each input's descriptor is kept open
// (duplicated) until ForgetRunInputs(), so that its inode cannot be taken by
// another file in the meantime.
void NoteRunInput(int fd, bool in_place);
// The same for a regular file known by name.
void NoteRunInput(const std::string& name);

// Fails, before anything is created, when the file that `name` stands for is a
// noted input: "Cannot write <name>: it is read in place as an input of this
// run" for a mapped one, "Cannot write <name>: it is an input of this run"
// otherwise.
void RefuseInputAsOutput(const std::string& name);

// Called once the command line is parsed, before any sub-command runs: "-" as
// the input file means standard input (flags::input_file becomes empty, as
// the readers, format detection and messages take it), and when several
// sub-commands run, what is read of standard input is kept for the later ones
// (io/stdin_spool.h).
void PlanRunInputs(size_t sub_commands);

// Closes the kept descriptors: a new run starts (the command line is built).
void ForgetRunInputs();
