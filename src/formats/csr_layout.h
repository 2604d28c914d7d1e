#pragma once
// The layout of the bin, bin64 and sym files: an 8-byte tag, the node count N
// as 32 bits, N + 1 offsets (32 or 64 bits) and the 32-bit targets, raw
// little-endian words. A file is read by mapping it: its targets are used in
// place, its offsets copied into the graph's offset array (32-bit while the
// entries fit NarrowEntryLimit(), 64-bit beyond) and checked.
#include <cstdint>
#include <memory>
#include <string>

#include "graph/graph.h"

struct CsrLayout {
  const char* name;       // the format's name, as -f and -F take it
  uint64_t tag;           // the first 8 bytes of its files
  unsigned offset_bytes;  // 4 or 8
  const char* contents;   // what the tag stands for, after "a <name> file "
};

// The tags: the width of a node id and of an offset, one hex digit each, and
// above them a bit for files that hold every edge in the lists of both ends.
constexpr uint64_t kBothEndsTagBit = uint64_t{1} << 8;
constexpr CsrLayout kBinLayout{"bin", sizeof(node_t) << 4 | sizeof(uint32_t), 4,
                               "of 4-byte ids and offsets"};
constexpr CsrLayout kBin64Layout{"bin64", sizeof(node_t) << 4 | sizeof(uint64_t), 8,
                                 "of 4-byte ids and 8-byte offsets"};
constexpr CsrLayout kSymLayout{"sym", kBothEndsTagBit | sizeof(node_t) << 4 | sizeof(uint64_t), 8,
                               "of 4-byte ids and 8-byte offsets, each edge at both ends"};

// flags::input_file mapped as a file of that layout, after a "Reading data"
// phase: refuses standard input, compressed input, a wrong tag, a file too
// short for its header, offsets and targets, offsets that do not start at 0 or
// decrease, and (64-bit offsets within 32-bit ones' reach) an offset above
// the last. Targets are
// not looked at: each user checks a target before indexing a per-node array
// with it.
std::unique_ptr<Graph> ReadCsrFile(const CsrLayout& layout);

// The refusal of a file of one stored direction by a sub-command that needs
// both: the defined first line, then the sym file to convert it to.
[[noreturn]] void RefuseBothDirections(const CsrLayout& layout);

// Writes the graph's lists as they are to flags::output_file in that layout,
// as "Writing output". Targets not below the node count are refused before the
// output is opened, and so is, with 32-bit offsets, a graph of more entries
// than NarrowEntryLimit().
void WriteCsrFile(const Graph& graph, const CsrLayout& layout);
