#pragma once
// A growable array of (node_t, node_t) pairs that grows with realloc: large
// blocks are remapped by the system instead of copied, so growing a list of
// hundreds of millions of pairs costs neither a copy nor a second list.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "graph/graph.h"

class PairBuffer {
 public:
  struct Pair {
    node_t first;
    node_t second;
  };

  PairBuffer() = default;
  ~PairBuffer() { std::free(data_); }
  PairBuffer(const PairBuffer&) = delete;
  PairBuffer& operator=(const PairBuffer&) = delete;

  void push_back(node_t first, node_t second) {
    if (size_ == capacity_) Grow(capacity_ < 1024 ? 1024 : capacity_ * 2);
    data_[size_++] = Pair{first, second};
  }
  void reserve(uint64_t capacity) {
    if (capacity > capacity_) Grow(capacity);
  }
  // Room for `count` more pairs at the end, which the caller fills in place
  // (parallel readers, each in its own range), then trims with truncate().
  Pair* append_uninitialized(uint64_t count) {
    reserve(size_ + count);
    Pair* appended = data_ + size_;
    size_ += count;
    return appended;
  }
  void truncate(uint64_t size) {
    if (size < size_) size_ = size;
  }
  // Gives the memory back at once.
  void clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

  const Pair* begin() const { return data_; }
  const Pair* end() const { return data_ + size_; }
  uint64_t size() const { return size_; }

 private:
  void Grow(uint64_t capacity) {
    if (capacity > SIZE_MAX / sizeof(Pair)) throw std::bad_alloc();
    void* grown = std::realloc(data_, capacity * sizeof(Pair));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<Pair*>(grown);
    capacity_ = capacity;
  }

  Pair* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t capacity_ = 0;
};
