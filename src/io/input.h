#pragma once
// The number scanner of the text readers and the scoped redirection of the
// process-wide input stream to the file named by flags::input_file.
// Input compressed with gzip, bzip2, xz or zstd is recognised by its magic
// bytes and decompressed on the fly (io/decompress.h), so the scanner sees the
// decompressed bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "util/span.h"

// What nextInt() returns at the end of the input: all ones.
constexpr uint64_t kEndOfInput = ~uint64_t{0};

// The next unsigned decimal number of the input stream; every byte that is not
// a digit separates numbers. Returns kEndOfInput at the end of the input.
// Digits accumulate modulo 2^64.
uint64_t nextInt();

// The first byte of the input that is not white space (space, tab, CR, LF),
// or -1 when there is none in its first block; nothing is consumed. Readers
// look at it before they read anything.
int PeekPastBlanks();

// An upper bound on the bytes left in the current input stream, or 0 when it
// is unknown (a pipe, a compressed file). Readers use it to cap reservations
// that a header asks for.
uint64_t InputSizeBound();

// The block interface of the parallel readers. When the input is a regular
// file that SetupGraphInput() opened, it is mapped: TakeBufferedInput() gives
// all its unscanned bytes at once and ReadInputBlock() nothing more. Otherwise
// TakeBufferedInput() gives what is buffered, then ReadInputBlock() the rest,
// with the read and decompression errors of nextInt(). Either way the bytes given are
// counted as scanned, so nextInt() does not see them again.
bool InputIsMapped();
Span<unsigned char> TakeBufferedInput();
// The next bytes of the input, at most kInputBlockBytes, into `into`; 0 at the
// end of the input. Blocks are of the size that nextInt() reads, so that a
// decompression error cuts the input at the same byte for both.
constexpr size_t kInputBlockBytes = size_t{1} << 18;
size_t ReadInputBlock(unsigned char* into);
// Drops the pages of a mapped input that lie wholly inside `scanned` from the
// process's resident memory (a later read maps them again), so that the
// mapping does not add the whole input to the peak memory of a run.
void ReleaseInputPages(Span<unsigned char> scanned);
// Unmaps a mapped input whose bytes are all scanned (the input then ends), so
// that its pages leave the process's resident memory before the graph is built.
void ReleaseInputMapping();

class InputStream;

// Restores the previous input stream (and closes the file) when it ends.
class ChangeInputFile {
 public:
  ChangeInputFile(std::unique_ptr<InputStream> file, InputStream* previous);
  ChangeInputFile(ChangeInputFile&& other) noexcept;
  ~ChangeInputFile();
  ChangeInputFile(const ChangeInputFile&) = delete;
  ChangeInputFile& operator=(const ChangeInputFile&) = delete;
  ChangeInputFile& operator=(ChangeInputFile&&) = delete;

 private:
  std::unique_ptr<InputStream> file_;  // null while reading standard input
  InputStream* previous_;
  bool active_ = true;
};

// Points the input stream at flags::input_file, or standard input when it is
// empty. Fails with "<system text>: infile" when the file cannot be opened.
ChangeInputFile SetupGraphInput();
