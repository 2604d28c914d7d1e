#pragma once
// Standard input kept for the later sub-commands of a run. Standard input can
// be read once only; when several sub-commands run, every byte that the first
// read takes from the descriptor is kept as it came (before decompression, so
// that a later read recognises compression alike): in memory up to a bound,
// beyond it in a temporary file under TMPDIR (default /tmp). That file is
// unlinked as soon as it is created and lives on as an open descriptor only,
// so that no exit path, a signal included, can leave it behind. A later read
// gets a regular file of those bytes, which it maps and reads as it would a
// named file. Standard input that is a regular file read from its start needs
// no copy: a later read reads it again from there.
#include <cstddef>
#include <cstdint>

// The bytes kept in memory before they move to a temporary file, unless
// SGRAPH_STDIN_MEMORY gives another count of bytes (for the tests).
constexpr uint64_t kStdinMemoryBytes = uint64_t{64} << 20;

// Begins a run: drops what an earlier run kept. `keep`: standard input may be
// read more than once (several sub-commands), so what is read of it is kept.
void KeepStandardInput(bool keep);

// Keeps bytes just read from standard input (n = 0 at its end: it was read),
// when the run keeps them.
// Fails with "<system text>: cannot keep standard input for the later
// sub-commands in the temporary folder <folder>" and a line on TMPDIR when the
// temporary file cannot be created or written (a full disk).
void KeepStandardInputBytes(const unsigned char* bytes, size_t n);

// Whether standard input was read in this run while it was kept: a later read
// then reads ReplayStandardInput().
bool StandardInputKept();

// A new descriptor, for the caller to close, of a regular file at offset 0
// that holds the whole of standard input: what an earlier read left unread is
// read and kept first. Fails as KeepStandardInputBytes() does, or with
// "<system text>: read of standard input".
int ReplayStandardInput();
