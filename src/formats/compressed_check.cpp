#include "formats/compressed_check.h"

#include <stdexcept>

#include "io/archive_input.h"
#include "io/decompress.h"

// The magic bytes alone are not enough: a bel file whose record count ends in
// the bytes 1f 8b is valid. So the start of the file must also decompress
// without error; the bytes that follow a count are records, which do not.
void RefuseCompressedInput(const MemoryMappedFile& file, const std::string& name,
                           const std::string& format) {
  const Compression kind = CompressionOf(file.bytes(), file.size());
  if (kind != Compression::kNone && StartsCleanStream(kind, file.bytes(), file.size()))
    throw std::runtime_error(name + " is " + CompressionName(kind) +
                             "-compressed: decompress it before reading it as " + format);
  const Archive archive = ArchiveOf(file.bytes(), file.size());
  if (archive != Archive::kNone && StartsCleanArchive(archive, file.bytes(), file.size()))
    throw std::runtime_error(name + " is a " + ArchiveName(archive) +
                             " archive: take the graph out of it before reading it as " + format);
}
