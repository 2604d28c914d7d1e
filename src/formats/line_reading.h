#pragma once
// The pair-list records of el and tsv input under --lines: the input read by
// the line rule (formats/line_records.h), self-loops dropped, one pair
// (smaller, larger) appended and one progress step a kept record.
#include <cstdint>

#include "graph/pair_buffer.h"
#include "io/progress.h"

// The rest of the input as records of `width` fields (2, or 3 with a weight
// that is ignored); returns the largest end of a kept record (0 for none) and
// adds the self-loops dropped to self_loops when it returns. A mapped input is split after
// line feeds into chunks of about chunk_bytes (0: kTextChunkBytes), parsed on
// all threads, or in order at one thread or when it is a single chunk; other
// input is parsed while the next block is read or inflated. The pairs, the
// error (the first bad line of the input) and the progress lines are those
// of reading the lines in order; only the order of the pairs may differ.
uint64_t ReadTextLines(int width, PairBuffer& pairs, ProgressReporter& progress,
                       uint64_t chunk_bytes, uint64_t& self_loops);
