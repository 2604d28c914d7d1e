#pragma once
// A whole file mapped read-only, used in place through typed views. Binary
// graph files, permutation files and the data folders are read this way.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "util/span.h"

// Writing a file that is mapped would cut it short under the mapping, and the
// next read of the lost pages would kill the process (SIGBUS). Fails with
// "Cannot write <name>: it is read in place as an input of this run" when
// `name` is a file that some MemoryMappedFile maps now.
void RefuseMappedOutput(const std::string& name);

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
    if (size_ % sizeof(T) != 0) throw std::runtime_error("size_ % sizeof(T) == 0");
    return Span<T>(reinterpret_cast<const T*>(data_), size_ / sizeof(T));
  }
  uint64_t size() const { return size_; }
  const unsigned char* bytes() const { return data_; }

 private:
  uint64_t size_ = 0;
  const unsigned char* data_ = nullptr;
  int fd_ = -1;
};
