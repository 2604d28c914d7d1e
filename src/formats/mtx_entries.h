#pragma once
// The entry lines of a Matrix Market file (after its header) as a syntax of
// the reading engine (records/syntax.h): one entry "i j [values]" a line,
// comment and blank lines skipped, counted against the entries of the size
// line. An entry on the diagonal is no record; the others go to the sink
// 0-based. Chunks end just after line ends; the lines and entries before a
// chunk number its lines and its entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/mtx_lines.h"
#include "io/shown_bytes.h"
#include "io/text_lines.h"
#include "records/syntax.h"
#include "util/span.h"

// The entry lines in input order from a known place (the lines and the
// entries before them), fed in pieces that may cut lines anywhere. Each line
// is judged by all its bytes; only the first kShownBytes of an index are kept,
// for its message.
class MtxEntryScanner {
 public:
  MtxEntryScanner(const MtxSize& size, const std::string& name, uint64_t lines, uint64_t entries)
      : size_(size), name_(name), line_(lines), entries_(entries) {}

  // Calls sink(i, j) for every entry off the diagonal that ends in [pos,
  // end), in order; false as soon as the sink ends the input.
  template <typename Sink>
  bool Feed(const unsigned char* pos, const unsigned char* end, Sink& sink) {
    pos = line_ends_.Resume(pos, end);
    for (;;) {
      switch (state_) {
        case kLineStart:
          while (pos < end && IsBlank(*pos)) ++pos;
          if (pos == end) return true;
          if (IsLineEnd(*pos)) {
            pos = EndLine(pos, end);
            continue;
          }
          if (*pos == '%') {
            state_ = kRestOfLine;
            continue;
          }
          if (entries_ == size_.entries)
            throw std::runtime_error(Where() + "more entries than the " +
                                     std::to_string(size_.entries) + " of the size line");
          if (const unsigned char* line_end = PlainEntryEnd(pos, end)) {
            ++entries_;
            pos = EndLine(line_end, end);
            if (index_[0] != index_[1] && !sink(index_[0], index_[1])) return false;
            continue;
          }
          field_ = 0;
          StartIndex();
          continue;
        case kInIndex: {
          const unsigned char* const begin = pos;
          uint64_t value = value_;
          // Saturates past any row count: a longer number is out of range anyway.
          for (unsigned digit; pos < end && (digit = static_cast<unsigned>(*pos - '0')) < 10; ++pos)
            value = std::min(value * 10 + digit, size_.rows + 1);
          value_ = value;
          for (; pos < end && !IsBlank(*pos) && !IsLineEnd(*pos); ++pos) not_digits_ = true;
          Keep(begin, pos);
          if (pos == end) return true;
          if (!EndIndex(sink)) return false;
          continue;
        }
        case kBetweenIndices:
          while (pos < end && IsBlank(*pos)) ++pos;
          if (pos == end) return true;
          if (IsLineEnd(*pos)) RefuseShortEntry();
          StartIndex();
          continue;
        case kRestOfLine:
          pos = FindLineEnd(pos, end);
          if (pos == end) return true;
          pos = EndLine(pos, end);
          continue;
      }
    }
  }

  // The end of the input (its last line may lack its line end); refuses it
  // when it holds fewer entries than the size line gives.
  template <typename Sink>
  void Finish(Sink& sink) {
    if (state_ == kInIndex && !EndIndex(sink)) return;
    if (state_ == kBetweenIndices) RefuseShortEntry();
    if (entries_ < size_.entries)
      throw std::runtime_error(name_ + " ends after " + std::to_string(entries_) + " of the " +
                               std::to_string(size_.entries) + " entries of its size line");
  }

 private:
  enum State { kLineStart, kInIndex, kBetweenIndices, kRestOfLine };
  static constexpr uint64_t kShownBytes = 4096;

  // Most entry lines are two short indices, maybe values, and a line end,
  // whole in the piece: such a line, from its first index, is read at once
  // into index_, and its line end returned. Any other line is left to the
  // states: nullptr.
  const unsigned char* PlainEntryEnd(const unsigned char* at, const unsigned char* end) {
    constexpr std::ptrdiff_t kShortDigits = 11;  // no wrap
    uint64_t indices[2];
    for (int k = 0; k < 2; ++k) {
      const unsigned char* const digits = at;
      uint64_t value = 0;
      for (unsigned digit; at < end && (digit = static_cast<unsigned>(*at - '0')) < 10 &&
                           at - digits < kShortDigits;
           ++at)
        value = value * 10 + digit;
      if (at == digits || at == end || value == 0 || value > size_.rows) return nullptr;
      indices[k] = value - 1;
      if (k == 0) {
        if (!IsBlank(*at)) return nullptr;
        do ++at;
        while (at < end && IsBlank(*at));
      }
    }
    if (IsBlank(*at)) at = FindLineEnd(at, end);  // the values
    if (at == end || !IsLineEnd(*at)) return nullptr;
    index_[0] = indices[0];
    index_[1] = indices[1];
    return at;
  }

  // The line ends at `at` (a CR or a line feed); returns the place past it.
  const unsigned char* EndLine(const unsigned char* at, const unsigned char* end) {
    ++line_;
    state_ = kLineStart;
    return line_ends_.Past(at, end);
  }

  void StartIndex() {
    state_ = kInIndex;
    value_ = 0;
    shown_.clear();
    not_digits_ = false;
  }

  void Keep(const unsigned char* begin, const unsigned char* end) {
    const uint64_t room = kShownBytes - std::min<uint64_t>(kShownBytes, shown_.size());
    shown_.append(reinterpret_cast<const char*>(begin),
                  std::min<uint64_t>(room, static_cast<uint64_t>(end - begin)));
  }

  // The index ends: checked, and with the second one the entry goes to the
  // sink; false when the sink ends the input.
  template <typename Sink>
  bool EndIndex(Sink& sink) {
    if (not_digits_)
      throw std::runtime_error(Where() + "'" + ShownBytes(shown_) + "' is not an index");
    if (value_ == 0)
      throw std::runtime_error(Where() + "index " + shown_ +
                               " is out of range (indices start at 1)");
    if (value_ > size_.rows)
      throw std::runtime_error(Where() + "index " + shown_ +
                               " is out of range (the size line gives " +
                               std::to_string(size_.rows) + " rows)");
    index_[field_] = value_ - 1;
    if (++field_ < 2) {
      state_ = kBetweenIndices;
      return true;
    }
    state_ = kRestOfLine;
    ++entries_;
    return index_[0] == index_[1] || sink(index_[0], index_[1]);
  }

  [[noreturn]] void RefuseShortEntry() const {
    throw std::runtime_error(Where() + "an entry needs two indices");
  }

  std::string Where() const { return "line " + std::to_string(line_ + 1) + " of " + name_ + ": "; }

  const MtxSize& size_;
  const std::string& name_;
  uint64_t line_;  // lines ended so far
  uint64_t entries_;
  State state_ = kLineStart;
  PieceLineEnds line_ends_;
  int field_ = 0;  // indices of the current entry ended so far
  uint64_t index_[2] = {0, 0};
  uint64_t value_ = 0;
  bool not_digits_ = false;
  std::string shown_;  // the current index's first kShownBytes
};

class MtxEntrySyntax {
 public:
  // Entries of a file of `size`, the first after `header_lines` lines.
  MtxEntrySyntax(const MtxSize& size, uint64_t header_lines, const std::string& name)
      : size_(size), header_lines_(header_lines), name_(name) {}

  using Scanner = MtxEntryScanner;

  Scanner StartScanner() const { return Scanner(size_, name_, header_lines_, 0); }
  Scanner StartMappedScanner(Span<unsigned char>) const { return StartScanner(); }
  Scanner ScannerAfter(const ChunkCount& before) const {
    return Scanner(size_, name_, header_lines_ + before.units, before.records);
  }

  template <typename Passed>
  std::vector<uint64_t> Split(const unsigned char* bytes, uint64_t size, uint64_t chunk_bytes,
                              Passed&& passed) const {
    return SplitAtLineEnds(bytes, size, chunk_bytes, passed);
  }

  // units: the lines; records: the entries. A line that starts with a digit
  // is an entry line; only a chunk with other lines looks at them one by one.
  ChunkCount Count(const unsigned char* bytes, uint64_t begin, uint64_t end) const {
    const LineStarts starts = CountLineStarts(bytes, begin, end);
    ChunkCount count{starts.lines, starts.digit_first};
    if (starts.digit_first == starts.lines) return count;
    count.records = 0;
    ForEachLine(bytes + begin, bytes + end,
                [&](const unsigned char* line, const unsigned char* line_end) {
                  count.records += !IsMtxCommentOrBlank(line, line_end);
                  return true;
                });
    return count;
  }

  uint64_t BatchCut(const unsigned char* bytes, uint64_t size) const {
    return LastLineStart(bytes, size);
  }

  uint64_t FirstSlot(const ChunkCount& before) const { return before.records; }

  // The last chunk ends the input, so the entry count is complete there.
  template <typename Sink>
  bool ParseChunk(Span<unsigned char> bytes, uint64_t begin, uint64_t end, const ChunkCount& before,
                  Sink& sink) const {
    Scanner scanner = ScannerAfter(before);
    if (!scanner.Feed(bytes.data() + begin, bytes.data() + end, sink)) return false;
    if (end == bytes.size()) scanner.Finish(sink);
    return true;
  }

 private:
  const MtxSize& size_;
  uint64_t header_lines_;
  const std::string& name_;
};
