#pragma once
// The process-wide 65536-byte output buffer, the `write` family that appends
// values to it as text, and ChangeOutputFile, the scoped redirection of the
// output stream. Every graph file, data file and picture goes through here.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "io/output_file.h"

constexpr uint64_t kOutputBufferSize = 65536;

// Hands the pending bytes to the current output stream in one block write.
// Throws std::runtime_error (the system's text and what failed) when the
// stream refuses them.
void flushOutput();

// Appends n bytes; a full buffer is handed on at once, so the stream receives
// blocks of exactly 65536 bytes between explicit flushes, whoever formatted
// the bytes and in whatever pieces they come.
void writeBytes(const void* data, uint64_t n);

// The buffer itself, for the inline functions below; nothing else touches it.
namespace output_detail {
extern unsigned char buf[kOutputBufferSize];
extern uint64_t buf_position;
}  // namespace output_detail

inline void writeByte(char byte) {
  output_detail::buf[output_detail::buf_position++] = static_cast<unsigned char>(byte);
  if (output_detail::buf_position == kOutputBufferSize) flushOutput();
}

// The bytes that fit before the buffer is full and handed on: a writer that
// hands over text formatted elsewhere in pieces of at most this size knows
// which piece a refused block ends.
inline uint64_t OutputBufferRoom() { return kOutputBufferSize - output_detail::buf_position; }

// Table-driven decimal text.
void writeUnsigned(uint64_t value);
void writeSigned(int32_t value);

// Flushes to standard output at the end of a run and reports a failed write
// there as an error. Called by main before it returns success.
void FinishOutput();

template <typename T>
std::string type_to_string(const T& value) {
  try {
    std::ostringstream stream;
    stream.exceptions(std::ios::failbit | std::ios::badbit);
    stream << value;
    return stream.str();
  } catch (const std::exception&) {
    throw std::invalid_argument("type_to_string() - Failed to convert type to string");
  }
}

// Appends the text of one value: unsigned 32- and 64-bit integers and signed
// 32-bit integers in decimal, a char as itself, anything else as the standard
// stream prints it.
template <typename T>
void write(const T& value) {
  if constexpr (std::is_same_v<T, char>) {
    writeByte(value);
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
    writeUnsigned(value);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    writeSigned(value);
  } else {
    const std::string text = type_to_string(value);
    writeBytes(text.data(), text.size());
  }
}

template <typename T, typename... Rest>
void write(const T& first, const Rest&... rest) {
  write(first);
  (write(rest), ...);
}

// Points the output stream at the named file (empty: standard output) for the
// length of a scope; the file is an OutputFile, which appears whole or not at
// all. Construction flushes pending bytes to the previous stream. Close()
// flushes, closes and commits the file and restores the previous stream, and
// throws when a write, the close or the rename fails. A scope left without
// Close() (an error on its way out) drops the pending bytes, removes what it
// wrote and restores the previous stream without a word.
class ChangeOutputFile {
 public:
  explicit ChangeOutputFile(const std::string& name);
  ~ChangeOutputFile();
  ChangeOutputFile(const ChangeOutputFile&) = delete;
  ChangeOutputFile& operator=(const ChangeOutputFile&) = delete;

  void Close();

 private:
  void Restore();

  std::unique_ptr<OutputFile> file_;  // null while writing standard output
  std::FILE* previous_file_;
  std::string previous_name_;
  bool open_ = true;
};
