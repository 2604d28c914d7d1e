#pragma once
// The line rules of a Matrix Market coordinate file: the banner
// "%%MatrixMarket matrix coordinate <field> <symmetry>", comment and blank
// lines, the size line "rows columns entries", and entry lines "i j" with up
// to two values, which a graph ignores. Lines come as views without their
// line feed (io/text_lines.h); errors name the input and the line.
#include <cstdint>
#include <string>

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

inline bool IsMtxBlank(unsigned char byte) { return byte == ' ' || byte == '\t' || byte == '\r'; }

// Whether the line is a comment ('%' after blanks) or blank.
inline bool IsMtxCommentOrBlank(const unsigned char* begin, const unsigned char* end) {
  while (begin < end && IsMtxBlank(*begin)) ++begin;
  return begin == end || *begin == '%';
}

// Refuses the entry line `line` of the input `name` (a number of rows).
[[noreturn]] void RefuseMtxEntry(const unsigned char* begin, const unsigned char* end,
                                 uint64_t line, uint64_t rows, const std::string& name);

// The two indices of an entry line that is neither a comment nor blank, made
// 0-based; anything after them is ignored. Refuses a line whose first two
// fields are not indices from 1 to rows.
inline void ParseMtxEntry(const unsigned char* begin, const unsigned char* end, uint64_t line,
                          uint64_t rows, const std::string& name, uint64_t& i, uint64_t& j) {
  const unsigned char* pos = begin;
  uint64_t index[2];
  for (uint64_t& value : index) {
    while (pos < end && IsMtxBlank(*pos)) ++pos;
    value = 0;
    const unsigned char* digits = pos;
    // Saturates past any row count: a longer number is out of range anyway.
    while (pos < end && static_cast<unsigned>(*pos - '0') < 10 && value <= rows)
      value = value * 10 + static_cast<unsigned>(*pos++ - '0');
    if (pos == digits || value == 0 || value > rows || (pos < end && !IsMtxBlank(*pos)))
      RefuseMtxEntry(begin, end, line, rows, name);
  }
  i = index[0] - 1;
  j = index[1] - 1;
}
