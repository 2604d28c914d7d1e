#pragma once
// Appends nodes to a shared array from the threads of a parallel region: each
// fills a small block of its own and reserves its room in one atomic step.
// The order of the blocks depends on the threads; the set appended does not.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graph/graph.h"

class BlockAppender {
 public:
  BlockAppender(std::vector<node_t>& array, uint64_t& tail) : array_(array.data()), tail_(tail) {}
  ~BlockAppender() { Flush(); }
  BlockAppender(const BlockAppender&) = delete;
  BlockAppender& operator=(const BlockAppender&) = delete;

  void Add(node_t x) {
    block_[size_++] = x;
    if (size_ == kBlock) Flush();
  }

 private:
  void Flush() {
    uint64_t at;
#pragma omp atomic capture
    {
      at = tail_;
      tail_ += size_;
    }
    std::copy_n(block_, size_, array_ + at);
    size_ = 0;
  }

  static constexpr uint64_t kBlock = 256;
  node_t* array_;
  uint64_t& tail_;
  node_t block_[kBlock];
  uint64_t size_ = 0;
};
