#pragma once
// The number-stream readers (el, tsv, nde, oly) have no comment syntax: the
// digits of a comment line are read as numbers. An input that starts with a
// comment line most likely has such lines, so the readers warn of it, and
// read it by their rule all the same.

// Writes "Warning: NAME starts with a comment line; its numbers are read as
// node ids" to standard error when the input starts, after white space, with
// '#' or '%'; with `suggest_lines`, followed by " (use --lines to skip comment
// lines)", once a run. Call it before the first progress line.
void WarnIfInputStartsWithComment(bool suggest_lines);
