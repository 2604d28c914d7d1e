#pragma once
// The line rule of --lines: lines end at LF, CR LF or CR (io/text_lines.h);
// blank lines and lines whose first non-blank byte is '#' or '%' are skipped;
// every other line starts with the fields of one record, separated by blanks,
// tabs or commas: two node ids as unsigned decimal numbers, and for tsv a
// weight, any number that strtod reads (its value is ignored). Whatever
// follows them is ignored. A line that breaks the rule is refused with its
// number.
// The scanner keeps its state from one piece of input to the next, so the
// input may come in blocks that cut lines anywhere.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "io/real_number_text.h"
#include "io/shown_bytes.h"
#include "io/text_lines.h"

class LineRecordScanner {
 public:
  // `width` fields a record (2 or 3), ids below id_bound, lines numbered from
  // first_line + 1; `input_name` names the input in messages.
  LineRecordScanner(int width, uint64_t id_bound, uint64_t first_line,
                    const std::string& input_name)
      : width_(width), id_bound_(id_bound), line_(first_line), input_name_(input_name) {}

  // Calls on_record(u, v) for every record that ends in [pos, end), in order.
  // Returns true, as no line ends the input early (the stream readers stop
  // where a scanner returns false).
  template <typename OnRecord>
  bool Feed(const unsigned char* pos, const unsigned char* end, OnRecord&& on_record) {
    pos = line_ends_.Resume(pos, end);
    for (;;) {
      switch (state_) {
        case kLineStart:
          while (pos < end && IsFieldSeparator(*pos)) ++pos;
          if (pos == end) return true;
          if (IsLineEnd(*pos)) {
            pos = EndLine(pos, end);
            continue;
          }
          if (IsCommentStart(*pos)) {
            state_ = kRestOfLine;
            continue;
          }
          if (width_ == 2 && ReadPlainLine(pos, end, on_record)) continue;
          field_ = 0;
          StartField();
          continue;
        case kInField: {
          // The digits, then any other bytes up to the field's end: they make
          // it no number.
          const unsigned char* const begin = pos;
          uint64_t value = value_;
          for (unsigned digit; pos < end && (digit = static_cast<unsigned>(*pos - '0')) < 10; ++pos)
            value = std::min(value * 10 + digit, kCapped);  // capped so that it cannot wrap
          value_ = value;
          for (; pos < end && !IsFieldSeparator(*pos) && !IsLineEnd(*pos); ++pos)
            not_a_number_ = true;
          if (pos == end) {
            Carry(begin, end);
            return true;
          }
          EndField(begin, pos, on_record);
          continue;
        }
        case kInWeight: {
          const unsigned char* const begin = pos;
          while (pos < end && !IsFieldSeparator(*pos) && !IsLineEnd(*pos)) ++pos;
          weight_.Feed(begin, pos);
          if (pos == end) {
            Carry(begin, end);
            return true;
          }
          EndField(begin, pos, on_record);
          continue;
        }
        case kBetweenFields:
          while (pos < end && IsFieldSeparator(*pos)) ++pos;
          if (pos == end) return true;
          if (IsLineEnd(*pos)) Refuse("too few fields (a record is " + RecordText() + ")");
          StartField();
          continue;
        case kRestOfLine: {
          // Mostly the line feed comes next: no search for it.
          if (pos < end && *pos == '\n') {
            ++pos;
            ++line_;
            state_ = kLineStart;
            continue;
          }
          pos = FindLineEnd(pos, end);
          if (pos == end) return true;
          pos = EndLine(pos, end);
          continue;
        }
      }
    }
  }

  // The end of the input: its last line may lack its line end.
  template <typename OnRecord>
  void Finish(OnRecord&& on_record) {
    if (state_ == kInField || state_ == kInWeight) EndField(nullptr, nullptr, on_record);
    if (state_ == kBetweenFields) Refuse("too few fields (a record is " + RecordText() + ")");
  }

 private:
  enum State { kLineStart, kInField, kInWeight, kBetweenFields, kRestOfLine };
  static constexpr uint64_t kCapped = uint64_t{1} << 40;
  static constexpr uint64_t kShownBytes = 40;

  // Most lines are two short ids and a line end, whole in the piece: such a
  // line, from its first field, is read at once and passed on. Any other line
  // is left to the states, with nothing consumed.
  template <typename OnRecord>
  bool ReadPlainLine(const unsigned char*& pos, const unsigned char* end, OnRecord& on_record) {
    constexpr std::ptrdiff_t kShortDigits = 11;  // no wrap, no cap to mind
    const unsigned char* at = pos;
    uint64_t ids[2];
    for (int k = 0; k < 2; ++k) {
      const unsigned char* const digits = at;
      uint64_t value = 0;
      for (unsigned digit; at < end && (digit = static_cast<unsigned>(*at - '0')) < 10 &&
                           at - digits < kShortDigits;
           ++at)
        value = value * 10 + digit;
      if (at == digits || at == end || value >= id_bound_) return false;
      ids[k] = value;
      if (k == 0) {
        if (!IsFieldSeparator(*at)) return false;
        do ++at;
        while (at < end && IsFieldSeparator(*at));
      }
    }
    if (!IsLineEnd(*at)) return false;
    on_record(ids[0], ids[1]);
    pos = EndLine(at, end);
    return true;
  }

  // The line ends at `at` (a CR or a line feed); returns the place past it.
  const unsigned char* EndLine(const unsigned char* at, const unsigned char* end) {
    ++line_;
    state_ = kLineStart;
    return line_ends_.Past(at, end);
  }

  void StartField() {
    state_ = field_ == 2 ? kInWeight : kInField;
    weight_ = RealNumberText();
    value_ = 0;
    carried_ = 0;
    not_a_number_ = false;
  }

  // The part of the field in a piece that ends inside it, for the message:
  // only a refused field is shown, so a field read whole needs no copy.
  void Carry(const unsigned char* begin, const unsigned char* end) {
    const uint64_t length = static_cast<uint64_t>(end - begin);
    if (carried_ < kShownBytes)
      std::memcpy(shown_ + carried_, begin, std::min(length, kShownBytes - carried_));
    carried_ += length;
  }

  // The field ends; its last part is [begin, end) of the current piece.
  template <typename OnRecord>
  void EndField(const unsigned char* begin, const unsigned char* end, OnRecord& on_record) {
    const bool weight = field_ == 2;
    if (weight ? !weight_.IsNumber() : not_a_number_)
      Refuse(Shown(begin, end) + " is not " + (weight ? "a weight" : "a node id"));
    if (!weight) {
      if (value_ >= id_bound_)
        Refuse(Shown(begin, end) + " is too large for a node id (ids must be at most " +
               std::to_string(id_bound_ - 1) + ")");
      ends_[field_] = value_;
    }
    if (++field_ < width_) {
      state_ = kBetweenFields;
      return;
    }
    state_ = kRestOfLine;
    on_record(ends_[0], ends_[1]);
  }

  std::string RecordText() const {
    return width_ == 2 ? "two node ids" : "two node ids and a weight";
  }

  // The field in quotes, cut short when long, its control bytes as '?'.
  std::string Shown(const unsigned char* begin, const unsigned char* end) {
    if (begin != nullptr) Carry(begin, end);
    const std::string text = ShownBytes(std::string_view(shown_, std::min(carried_, kShownBytes)));
    return "'" + text + (carried_ > kShownBytes ? "...'" : "'");
  }

  [[noreturn]] void Refuse(const std::string& what) const {
    throw std::runtime_error("line " + std::to_string(line_ + 1) + " of " + input_name_ + ": " +
                             what);
  }

  int width_;
  uint64_t id_bound_;
  uint64_t line_;  // lines ended so far
  const std::string& input_name_;
  State state_ = kLineStart;
  PieceLineEnds line_ends_;
  int field_ = 0;  // fields of the current record ended so far
  uint64_t ends_[2] = {0, 0};
  uint64_t value_ = 0;
  uint64_t carried_ = 0;  // bytes of the current field in earlier pieces
  bool not_a_number_ = false;
  RealNumberText weight_;    // the third field's shape
  char shown_[kShownBytes];  // the first of them
};
