#pragma once
// The input of a reader (the file named by flags::input_file, or standard
// input), its block interface for the parallel readers, and the number
// scanner that reads headers from it.
// Input compressed with gzip, bzip2, xz or zstd is recognised by its magic
// bytes and decompressed on the fly (io/decompress.h), so the scanner sees the
// decompressed bytes. A tar or zip archive, compressed or not, is recognised
// by its first header (io/archive_input.h): the scanner sees the bytes of its
// graph member, decompressed in turn when the member is compressed, as it
// would see those of a compressed file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "io/text_lines.h"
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

// The size of the blocks that nextInt() reads. The block reads of the
// parallel readers are of the same size, so that a decompression error cuts
// the input at the same byte for both.
constexpr size_t kInputBlockBytes = size_t{1} << 18;

class InputStream;

// The input of a reader, opened by SetupGraphInput(): while it lives, nextInt()
// and PeekPastBlanks() read it; at its end the previous input comes back (and
// the file is closed). The parallel readers take its bytes in blocks instead.
// When it is a regular file that SetupGraphInput() opened (or the bytes kept
// of standard input), it is mapped: TakeBuffered() gives all its unscanned
// bytes at once and ReadBlock() nothing more. Otherwise TakeBuffered() gives
// what is buffered, then ReadBlock() the rest, with the read and decompression
// errors of nextInt(). Either way the bytes given are counted as scanned, so
// nextInt() does not see them again.
class GraphInput {
 public:
  GraphInput(std::unique_ptr<InputStream> file, InputStream* previous);
  GraphInput(GraphInput&& other) noexcept;
  ~GraphInput();
  GraphInput(const GraphInput&) = delete;
  GraphInput& operator=(const GraphInput&) = delete;
  GraphInput& operator=(GraphInput&&) = delete;

  // The file name, or "standard input", as messages name the input; for an
  // archive, "<file> member <path>".
  const std::string& name() const;

  // An upper bound on the bytes left, or 0 when it is unknown (a pipe, a
  // compressed file). Readers use it to cap reservations that a header asks
  // for.
  uint64_t SizeBound() const;

  // The next line (io/text_lines.h: ended by LF, CR LF or CR) without its line
  // end, each run of bytes that `separates` in it kept as its first byte, up to
  // kLineViewBytes bytes; consumed up to and including its line end; false at
  // the end of the input. For the headers of line-structured files, whose
  // readers look at the fields between the separators.
  bool ReadLine(std::string& line, bool (*separates)(unsigned char) = IsBlank);

  bool Mapped();
  // The bytes buffered and not scanned yet (for a mapped file, the rest of
  // the file; when none are buffered, the next block read), not counted as
  // scanned: a reader looks at its first bytes before it reads anything.
  // Empty at the end of the input.
  Span<unsigned char> Peek();
  Span<unsigned char> TakeBuffered();
  // The next bytes of the input, at most kInputBlockBytes, into `into`; 0 at
  // the end of the input. The readers of input in blocks read them ahead on a
  // thread of their own (io/input_ahead.h).
  size_t ReadBlock(unsigned char* into);
  // Drops the pages of a mapped input that lie wholly inside `scanned` from
  // the process's resident memory (a later read maps them again), so that the
  // mapping does not add the whole input to the peak memory of a run.
  void ReleasePages(Span<unsigned char> scanned) const;
  // Unmaps a mapped input whose bytes are all scanned (the input then ends),
  // so that its pages leave the process's resident memory before the graph is
  // built.
  void ReleaseMapping();

 private:
  std::unique_ptr<InputStream> file_;  // null while reading standard input
  InputStream* stream_;                // file_, or standard input
  InputStream* previous_;
  int exceptions_;  // uncaught when it was made: more at its end, and the reader failed
  bool active_ = true;
};

// Called where a reader's error is caught: a reader that failed on
// compressed input may have failed on bytes of damaged data whose check value
// was not decoded yet. Decodes the rest of that stream (Decompressor::
// CheckRestOfStream) and throws its "Invalid <kind> data: <name>" in place of
// the reader's error when it is damaged; otherwise returns, and the reader's
// error stands. Closes the input the failed reader left.
void RaiseDamageOfFailedInput();

// Makes flags::input_file, or standard input when it is empty, the input, and
// reads its first bytes (an archive: up to its member's). Standard input read
// again in a run that keeps it (io/stdin_spool.h) is the bytes kept, mapped as
// a file. Fails with "<system text>: infile" when the file cannot be opened;
// errors of the bytes wait for the first read. With flags::member, input that
// is no archive is refused at the first read.
GraphInput SetupGraphInput();

// Opens the input before its reader is known, for the format to be chosen by
// the name of an archive's member: returns the member's path, or empty when
// the input is no archive, cannot be opened (its reader then fails as it
// would) or is a terminal. Throws the errors of a damaged archive, and with
// flags::member the refusal of input that is no archive. The next
// SetupGraphInput() takes this input; CloseInputOpenedAhead() closes it when
// no text reader did (the binary readers map the file themselves).
std::string OpenInputAhead();
void CloseInputOpenedAhead();

// What the input that a reader last held was, for info's line on it: kind
// "gzip", "bzip2", "xz" or "zstd" for compressed input, "tar", "zip" or
// "tar.gz" and the like for an archive (then `member`, as messages show it),
// empty for plain input; the bytes read from the file and those handed to the
// reader.
struct InputRead {
  std::string kind;
  std::string member;
  uint64_t file_bytes = 0;
  uint64_t graph_bytes = 0;
};
const InputRead& LastInputRead();
void ForgetLastInputRead();
