#pragma once
// The line rule of --names: the line rule of --lines (records/line_records.h)
// with names for node ids. Lines end at LF, CR LF or CR; blank lines and lines
// whose first non-blank byte is '#' or '%' are skipped; every other line
// starts with the fields of one record (two names, and for tsv a weight, which
// is ignored), a field any run of bytes without blanks, tabs, commas, CRs or
// line feeds, and whatever follows them is ignored. Each name gets its node id
// from `Names` (a NameTable, by first appearance; or the numbering of the
// parallel path). The scanner keeps its state from one piece of input to the
// next, so the input may come in blocks that cut lines anywhere.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "io/text_lines.h"
#include "records/name_table.h"

// Names: uint64_t IdOf(std::string_view name, uint64_t hash) (hash by
// NameTable::HashOf), NameTable::kMostNames when there is no room for another
// node; void Prefetch(uint64_t hash), a hint that the name of `hash` comes next.
template <typename Names>
class NameRecordScanner {
 public:
  // `width` fields a record (2 or 3), names numbered by `names`, lines
  // numbered from first_line + 1; `input_name` names the input in messages.
  NameRecordScanner(int width, Names& names, uint64_t first_line, const std::string& input_name)
      : width_(width), table_(names), line_(first_line), input_name_(input_name) {}

  // Calls on_record(u, v) for every record that ends in [pos, end), in order;
  // false when it ends the input.
  template <typename OnRecord>
  bool Feed(const unsigned char* pos, const unsigned char* end, OnRecord&& on_record) {
    pos = line_ends_.Resume(pos, end);
    for (;;) {
      switch (state_) {
        case kLineStart:
          while (pos < end && IsFieldSeparator(*pos)) ++pos;
          if (pos == end) return EndPiece(on_record);
          if (IsLineEnd(*pos)) {
            pos = EndLine(pos, end);
            continue;
          }
          if (IsCommentStart(*pos)) {
            state_ = kRestOfLine;
            continue;
          }
          field_ = 0;
          state_ = kInField;
          continue;
        case kInField: {
          const unsigned char* const begin = pos;
          while (pos < end && !IsFieldSeparator(*pos) && !IsLineEnd(*pos)) ++pos;
          if (pos == end) {
            if (field_ < 2) carried_.append(reinterpret_cast<const char*>(begin), pos - begin);
            return EndPiece(on_record);
          }
          if (!EndField(begin, pos, on_record)) return false;
          continue;
        }
        case kBetweenFields:
          while (pos < end && IsFieldSeparator(*pos)) ++pos;
          if (pos == end) return EndPiece(on_record);
          if (IsLineEnd(*pos)) return RefuseShortRecord(on_record);
          state_ = kInField;
          continue;
        case kRestOfLine:
          // Mostly the line feed comes next: no search for it.
          if (pos < end && *pos == '\n') {
            ++pos;
            ++line_;
            state_ = kLineStart;
            continue;
          }
          pos = FindLineEnd(pos, end);
          if (pos == end) return EndPiece(on_record);
          pos = EndLine(pos, end);
          continue;
      }
    }
  }

  // The lines ended so far, counted from first_line.
  uint64_t lines() const { return line_; }

  // The end of the input: its last line may lack its line end.
  template <typename OnRecord>
  void Finish(OnRecord&& on_record) {
    if (state_ == kInField && !EndField(nullptr, nullptr, on_record)) return;
    if (state_ == kBetweenFields)
      RefuseShortRecord(on_record);
    else
      Settle(on_record);
  }

 private:
  enum State { kLineStart, kInField, kBetweenFields, kRestOfLine };

  // The line ends at `at` (a CR or a line feed); returns the place past it.
  const unsigned char* EndLine(const unsigned char* at, const unsigned char* end) {
    ++line_;
    state_ = kLineStart;
    return line_ends_.Past(at, end);
  }

  // The field ends; its last part is [begin, end) of the current piece, the
  // rest carried from earlier pieces. A record's names are numbered when
  // kAhead more records have ended (or the piece, or a line is refused):
  // their slots are fetched now, so that the cache misses of a record overlap
  // the scan of the next ones.
  template <typename OnRecord>
  bool EndField(const unsigned char* begin, const unsigned char* end, OnRecord& on_record) {
    if (field_ < 2) {
      std::string_view name(reinterpret_cast<const char*>(begin), end - begin);
      if (!carried_.empty()) {
        carried_.append(name.data(), name.size());
        held_[field_].swap(carried_);
        name = held_[field_];
        carried_.clear();
      }
      names_[field_] = name;
    }
    if (++field_ < width_) {
      state_ = kBetweenFields;
      return true;
    }
    state_ = kRestOfLine;
    if (pending_count_ == kAhead && !SettleOldest(on_record)) return false;
    Pending& record = pending_[(oldest_ + pending_count_++) % kAhead];
    for (int k = 0; k < 2; ++k) {
      // A name held apart (it spans pieces) goes with its record.
      if (names_[k].data() == held_[k].data()) {
        record.held[k].swap(held_[k]);
        record.names[k] = record.held[k];
      } else {
        record.names[k] = names_[k];
      }
      record.hashes[k] = NameTable::HashOf(record.names[k]);
      table_.Prefetch(record.hashes[k]);
    }
    record.line = line_;
    return true;
  }

  // The piece ends: the pending record is settled, and the names of a record
  // it cuts are held apart from it.
  template <typename OnRecord>
  bool EndPiece(OnRecord& on_record) {
    if (state_ == kInField || state_ == kBetweenFields)
      for (int k = 0; k < field_ && k < 2; ++k)
        if (names_[k].data() != held_[k].data()) {
          held_[k].assign(names_[k].data(), names_[k].size());
          names_[k] = held_[k];
        }
    return Settle(on_record);
  }

  // The pending records numbered and passed on in order; false when one
  // ends the input.
  template <typename OnRecord>
  bool Settle(OnRecord& on_record) {
    while (pending_count_ != 0)
      if (!SettleOldest(on_record)) return false;
    return true;
  }

  template <typename OnRecord>
  bool SettleOldest(OnRecord& on_record) {
    const Pending& record = pending_[oldest_];
    oldest_ = (oldest_ + 1) % kAhead;
    --pending_count_;
    uint64_t ids[2];
    for (int k = 0; k < 2; ++k) ids[k] = Number(record.names[k], record.hashes[k], record.line);
    return on_record(ids[0], ids[1]);
  }

  uint64_t Number(std::string_view name, uint64_t hash, uint64_t line) {
    const uint64_t id = table_.IdOf(name, hash);
    if (id == NameTable::kMostNames)
      RefuseAt(line, "more names than a graph holds (at most " + std::to_string(id) + ")");
    return id;
  }

  // A line that ends before its record: the records before it first, then
  // the names it has, as a scan that numbers each as it ends would.
  template <typename OnRecord>
  bool RefuseShortRecord(OnRecord& on_record) {
    if (!Settle(on_record)) return false;
    for (int k = 0; k < field_ && k < 2; ++k)
      Number(names_[k], NameTable::HashOf(names_[k]), line_);
    RefuseAt(line_, "too few fields (a record is " + RecordText() + ")");
  }

  std::string RecordText() const { return width_ == 2 ? "two names" : "two names and a weight"; }

  // `line` lines ended before the refused one.
  [[noreturn]] void RefuseAt(uint64_t line, const std::string& what) const {
    throw std::runtime_error("line " + std::to_string(line + 1) + " of " + input_name_ + ": " +
                             what);
  }

  int width_;
  Names& table_;
  uint64_t line_;  // lines ended so far
  const std::string& input_name_;
  State state_ = kLineStart;
  PieceLineEnds line_ends_;
  int field_ = 0;  // fields of the current record ended so far
  // The names of the current record: in the piece being fed, or in held_
  // when a name spans pieces.
  std::string_view names_[2];
  std::string held_[2];
  std::string carried_;  // the part of the current name in earlier pieces
  // The records that ended, not yet numbered nor passed on, oldest first
  // from oldest_.
  struct Pending {
    std::string_view names[2];  // valid until the piece ends: they are settled there
    std::string held[2];
    uint64_t hashes[2] = {0, 0};
    uint64_t line = 0;
  };
  static constexpr unsigned kAhead = 8;
  Pending pending_[kAhead];
  unsigned oldest_ = 0;
  unsigned pending_count_ = 0;
};
