/*
 * Holds a pointer and an element count, null and 0 by default; indexing checks no bounds, and the
 * array must stay in place while the span is used.
 */
#pragma once
// Read-only view of a contiguous array; owns nothing.
#include <cstdint>

template <typename T>
class Span {
 public:
  Span() = default;
  Span(const T* data, uint64_t size) : data_(data), size_(size) {}

  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  const T* data() const { return data_; }
  uint64_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](uint64_t i) const { return data_[i]; }

 private:
  const T* data_ = nullptr;
  uint64_t size_ = 0;
};
