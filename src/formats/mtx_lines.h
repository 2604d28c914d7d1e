#pragma once
// The line rules of a Matrix Market coordinate file: the banner
// "%%MatrixMarket matrix coordinate <field> <symmetry>", comment and blank
// lines, the size line "rows columns entries"; fields split at blanks and
// tabs. Lines come without their line end (io/text_lines.h); errors name the
// input and the line. The entry lines are read by formats/mtx_entries.h.
#include <cstdint>
#include <string>

#include "io/text_lines.h"

struct MtxSize {
  uint64_t rows = 0, columns = 0, entries = 0;
};

// The header of the file, line by line: the banner, then comment and blank
// lines, then the size line.
class MtxHeader {
 public:
  explicit MtxHeader(std::string name) : name_(std::move(name)) {}

  // The next line; true once it was the size line.
  bool Take(const unsigned char* begin, const unsigned char* end);
  // Throws when the input ended before the size line.
  void CheckComplete() const;

  const MtxSize& size() const { return size_; }
  uint64_t lines() const { return lines_; }  // taken so far

 private:
  void CheckBanner(const std::string& line) const;
  void TakeSize(const unsigned char* begin, const unsigned char* end);

  std::string name_;
  uint64_t lines_ = 0;
  bool complete_ = false;
  MtxSize size_;
};

// Whether the line is a comment ('%' after blanks) or blank.
inline bool IsMtxCommentOrBlank(const unsigned char* begin, const unsigned char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  return begin == end || *begin == '%';
}
