#pragma once
// The line rule of --names: the line rule of --lines (records/line_records.h)
// with names for node ids. Blank lines and lines whose first non-blank byte is
// '#' or '%' are skipped; every other line starts with the fields of one
// record (two names, and for tsv a weight, which is ignored), a field any run
// of bytes without blanks, tabs, commas or line feeds, and whatever follows
// them is ignored. Each name gets its node id from `Names` (a NameTable, by
// first appearance; or the numbering of the parallel path). The scanner keeps its state from one
// piece of input to the next, so the input may come in blocks that cut lines anywhere.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "records/name_table.h"

// Names: void IdsOf(std::string_view first, std::string_view second,
// uint64_t ids[2]), the ids of a record's two names in turn, NameTable::kMostNames
// for a name that finds no room for another node (the second is then not
// numbered). Both come at once so that the table can fetch both slots before
// it needs either.
template <typename Names>
class NameRecordScanner {
 public:
  // `width` fields a record (2 or 3), names numbered by `names`, lines
  // numbered from first_line + 1; `input_name` names the input in messages.
  NameRecordScanner(int width, Names& names, uint64_t first_line, const std::string& input_name)
      : width_(width), names_(names), line_(first_line), input_name_(input_name) {}

  // Calls on_record(u, v) for every record that ends in [pos, end), in order;
  // false when it ends the input.
  template <typename OnRecord>
  bool Feed(const unsigned char* pos, const unsigned char* end, OnRecord&& on_record) {
    for (;;) {
      switch (state_) {
        case kLineStart:
          while (pos < end && IsSeparator(*pos)) ++pos;
          if (pos == end) return true;
          if (*pos == '\n') {
            ++pos;
            ++line_;
            continue;
          }
          if (*pos == '#' || *pos == '%') {
            state_ = kRestOfLine;
            continue;
          }
          field_ = 0;
          state_ = kInField;
          continue;
        case kInField: {
          const unsigned char* const begin = pos;
          while (pos < end && !IsSeparator(*pos) && *pos != '\n') ++pos;
          if (pos == end) {
            if (field_ < 2) carried_.append(reinterpret_cast<const char*>(begin), pos - begin);
            return true;
          }
          if (!EndField(begin, pos, on_record)) return false;
          continue;
        }
        case kBetweenFields:
          while (pos < end && IsSeparator(*pos)) ++pos;
          if (pos == end) return true;
          if (*pos == '\n') Refuse("too few fields (a record is " + RecordText() + ")");
          state_ = kInField;
          continue;
        case kRestOfLine: {
          const void* line_end = std::memchr(pos, '\n', static_cast<size_t>(end - pos));
          if (line_end == nullptr) return true;
          pos = static_cast<const unsigned char*>(line_end) + 1;
          ++line_;
          state_ = kLineStart;
          continue;
        }
      }
    }
  }

  // The lines ended so far, counted from first_line.
  uint64_t lines() const { return line_; }

  // The end of the input: its last line may lack the line feed.
  template <typename OnRecord>
  void Finish(OnRecord&& on_record) {
    if (state_ == kInField && !EndField(nullptr, nullptr, on_record)) return;
    if (state_ == kBetweenFields) Refuse("too few fields (a record is " + RecordText() + ")");
  }

 private:
  enum State { kLineStart, kInField, kBetweenFields, kRestOfLine };

  static bool IsSeparator(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == ',' || byte == '\r';
  }

  // The field ends; its last part is [begin, end) of the current piece, the
  // rest carried from earlier pieces.
  template <typename OnRecord>
  bool EndField(const unsigned char* begin, const unsigned char* end, OnRecord& on_record) {
    if (field_ < 2) {
      std::string_view name(reinterpret_cast<const char*>(begin), end - begin);
      if (!carried_.empty()) {
        carried_.append(name.data(), name.size());
        name = carried_;
      }
      if (field_ == 0) {
        first_.assign(name.data(), name.size());
      } else {
        names_.IdsOf(first_, name, ends_);
        for (const uint64_t id : ends_)
          if (id == NameTable::kMostNames)
            Refuse("more names than a graph holds (at most " + std::to_string(id) + ")");
      }
      carried_.clear();
    }
    if (++field_ < width_) {
      state_ = kBetweenFields;
      return true;
    }
    state_ = kRestOfLine;
    return on_record(ends_[0], ends_[1]);
  }

  std::string RecordText() const { return width_ == 2 ? "two names" : "two names and a weight"; }

  [[noreturn]] void Refuse(const std::string& what) const {
    throw std::runtime_error("line " + std::to_string(line_ + 1) + " of " + input_name_ + ": " +
                             what);
  }

  int width_;
  Names& names_;
  uint64_t line_;  // lines ended so far
  const std::string& input_name_;
  State state_ = kLineStart;
  int field_ = 0;  // fields of the current record ended so far
  uint64_t ends_[2] = {0, 0};
  std::string carried_;  // the part of the current name in earlier pieces
  std::string first_;    // the record's first name, numbered with the second
};
