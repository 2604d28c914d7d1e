#pragma once
// The binary readers map their file and use it in place, so compressed input
// cannot be decompressed on the fly as the text readers do; it is refused
// clearly.
#include <string>

#include "io/mapped_file.h"

// Throws "<name> is <kind>-compressed: decompress it before reading it as
// <format>" when the mapped file starts a gzip, bzip2, xz or zstd stream, and
// "<name> is a <kind> archive: take the graph out of it before reading it as
// <format>" when it starts a tar or zip archive.
void RefuseCompressedInput(const MemoryMappedFile& file, const std::string& name,
                           const std::string& format);
