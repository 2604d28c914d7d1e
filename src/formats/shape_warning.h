#pragma once
// The number-stream readers read any text as numbers: a file of another shape
// (more columns, two columns for tsv, names) is read without an error into a
// wrong graph. The readers look at the first two data lines and warn of such
// a shape, and read the input by their rule all the same; so does the bel
// reader of bytes after its records.
#include <cstdint>
#include <optional>
#include <string>

#include "io/input.h"
#include "util/span.h"

// The text layouts whose first data lines are looked at: el, tsv, and the
// lines after the header of nde (the node count) and of oly (N M).
enum class TextLayout { kEl, kTsv, kNde, kOly };

// The warning, without "Warning: ", for an input called `name` whose first
// bytes are `bytes`; nothing when they fit the layout. The rules:
// - Data lines are the lines ended by a line end (LF, CR LF or CR) that hold a
//   field, where fields are split at blanks, tabs and commas, after '#'/'%'
//   comment lines.
// - The first two data lines (after the header line for nde and oly) are looked at:
//   fewer, and nothing is said.
// - Names: the first field of both lines holds a letter or a byte of 128 or more
//   (digits, signs and points are numbers, so "0.5" is not a name).
// - Too many fields (el, nde, oly): both lines hold the same count C >= 3, and C is
//   odd or a field is not all digits ("0 1 2 3" is two records on a line).
// - Two columns (tsv): both lines hold two fields.
std::optional<std::string> ShapeWarning(const std::string& name, Span<unsigned char> bytes,
                                        TextLayout layout);

// The warning, without "Warning: ", for a bel file of `file_bytes` bytes whose
// count gives `records` records (that fit): nothing when no bytes are left after them.
std::optional<std::string> BelSurplusWarning(const std::string& name, uint64_t file_bytes,
                                             uint64_t records);

// Writes the shape warning of the input's first block (GraphInput::Peek) to
// standard error, once a run; nothing is consumed. Call it before the first
// progress line, in the digit-stream mode (not with --lines).
void WarnIfShapeMisfits(GraphInput& input, TextLayout layout);

// Writes the bel warning to standard error, once a run.
void WarnIfBelHasSurplus(const std::string& name, uint64_t file_bytes, uint64_t records);
