#pragma once
// A fixed-size buffer that one thread formats a chunk of a text file into,
// with the same decimal text as the `write` family. The appends do not check
// the room: whoever cuts the chunks sizes the buffer for the longest text a
// chunk can give.
#include <cstdint>
#include <cstring>
#include <memory>

#include "io/decimal.h"

// Cache-line aligned: the buffers of different threads sit side by side, and
// their sizes change with every append.
class alignas(64) TextBuffer {
 public:
  // The room an edge line's fast copy of its whole prefix may reach past its
  // end.
  static constexpr uint64_t kSlack = 32;

  // Room for `bytes` of text; the memory is not touched until written.
  explicit TextBuffer(uint64_t bytes) : data_(new char[bytes + kSlack]) {}

  const char* data() const { return data_.get(); }
  uint64_t size() const { return size_; }
  void Clear() { size_ = 0; }

  void Append(char byte) { data_[size_++] = byte; }

  void Append(const char* bytes, uint64_t length) {
    std::memcpy(data_.get() + size_, bytes, length);
    size_ += length;
  }

  void Append(uint64_t value) {
    const unsigned digits = DecimalDigits(value);
    FormatDecimal(value, data_.get() + size_ + digits);
    size_ += digits;
  }

  // "first second\n", the text of `first` kept while it repeats, as it does
  // along one node's list.
  void AppendEdgeLine(uint64_t first, uint64_t second) {
    if (first != prefix_value_) {
      prefix_value_ = first;
      prefix_length_ = DecimalDigits(first) + 1;
      FormatDecimal(first, prefix_ + prefix_length_ - 1);
      prefix_[prefix_length_ - 1] = ' ';
    }
    const unsigned digits = DecimalDigits(second);
    char* line = data_.get() + size_;
    std::memcpy(line, prefix_, sizeof prefix_);  // whole: cheaper than its length
    FormatDecimal(second, line + prefix_length_ + digits);
    line[prefix_length_ + digits] = '\n';
    size_ += prefix_length_ + digits + 1;
  }

 private:
  std::unique_ptr<char[]> data_;
  uint64_t size_ = 0;
  uint64_t prefix_value_ = ~uint64_t{0};
  char prefix_[kMostDecimalDigits + 4];
  unsigned prefix_length_ = 0;
};
