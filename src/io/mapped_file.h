#pragma once
// A whole file mapped read-only, used in place through typed views. Binary
// graph files, permutation files and the data folders are read this way.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "util/span.h"

// Each failure keeps its first line and adds a second: the file's name, what
// happened and what to do ("<name>: there is no such file; check the name
// ..."). A mapped file is an input of the run (RefuseInputAsOutput), and a
// SIGBUS in its bytes (another program cut it short) ends the run with a
// message naming it.
class MemoryMappedFile {
 public:
  explicit MemoryMappedFile(const std::string& filename);
  ~MemoryMappedFile();
  MemoryMappedFile(MemoryMappedFile&& other) noexcept;
  MemoryMappedFile(const MemoryMappedFile&) = delete;
  MemoryMappedFile& operator=(const MemoryMappedFile&) = delete;
  MemoryMappedFile& operator=(MemoryMappedFile&&) = delete;

  // The file as an array of T; its size must be a whole number of elements.
  template <typename T>
  Span<T> data() const {
    if (size_ % sizeof(T) != 0) ThrowPartialElement(sizeof(T));
    return Span<T>(reinterpret_cast<const T*>(data_), size_ / sizeof(T));
  }
  uint64_t size() const { return size_; }
  const unsigned char* bytes() const { return data_; }

 private:
  [[noreturn]] void ThrowPartialElement(uint64_t element_bytes) const;

  std::string name_;
  uint64_t size_ = 0;
  const unsigned char* data_ = nullptr;
  int fd_ = -1;
  int mapping_slot_ = -1;  // in the SIGBUS handler's table
};
