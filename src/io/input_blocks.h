#pragma once
// Input that is not mapped (a pipe, compressed input) handed to a parser block
// by block, in order, while another thread reads or decompresses the next
// block.
#include <functional>

#include "util/span.h"

// Calls scan(block) on the rest of the input; scan returns false to stop
// early. A read or decompression error is thrown after the bytes before it
// were scanned, as a sequential reader meets them first. Returns true when
// scan saw the whole input.
bool ScanInputBlocks(const std::function<bool(Span<unsigned char>)>& scan);
