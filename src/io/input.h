#pragma once
// The number scanner of the text readers and the scoped redirection of the
// process-wide input stream to the file named by flags::input_file.
// Input compressed with gzip is recognised by its magic bytes and inflated on
// the fly, so the scanner sees the decompressed bytes.
#include <cstdint>
#include <memory>

// What nextInt() returns at the end of the input: all ones.
constexpr uint64_t kEndOfInput = ~uint64_t{0};

// The next unsigned decimal number of the input stream; every byte that is not
// a digit separates numbers. Returns kEndOfInput at the end of the input.
// Digits accumulate modulo 2^64.
uint64_t nextInt();

// An upper bound on the bytes left in the current input stream, or 0 when it
// is unknown (a pipe, a compressed file). Readers use it to cap reservations
// that a header asks for.
uint64_t InputSizeBound();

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
