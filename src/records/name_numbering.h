#pragma once
// The names of --names numbered by first appearance on every thread, for the
// parallel path of the reading engine, with one lookup a name. Counting the
// chunks estimates how many distinct names they hold, which sizes one table
// that all threads fill as they parse (records/shared_name_table.h): a name
// gets a provisional id on its first lookup and keeps the smallest position
// it was met at, positions being in input order (two for each line that may
// hold a record). Once every chunk is parsed, the names in the order of their
// first positions are the numbering of the sequential reader, and the pairs
// are relabelled to it.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graph/pair_buffer.h"
#include "io/text_lines.h"
#include "records/name_table.h"
#include "records/record_sink.h"
#include "records/shared_name_table.h"
#include "records/syntax.h"
#include "util/default_init_allocator.h"
#include "util/distinct_estimate.h"
#include "util/exclusive_scan.h"
#include "util/for_each_block.h"
#include "util/grains.h"

class NameNumbering {
 public:
  // The bounds of the chunks to be counted and parsed.
  void SetBounds(const std::vector<uint64_t>& bounds) {
    bounds_ = bounds;
    arenas_ = std::vector<NameArena>(bounds.size() - 1);
  }

  // Adds the names of chunk [begin, end) of `bytes` to the estimate: the
  // first two fields of each line that is not blank or a comment. Only the
  // size of the table rests on it, so a line that breaks the rule counts as
  // it comes.
  void Estimate(const unsigned char* bytes, uint64_t begin, uint64_t end) {
    const unsigned char* pos = bytes + begin;
    const unsigned char* const stop = bytes + end;
    while (pos < stop) {
      while (pos < stop && IsFieldSeparator(*pos)) ++pos;
      if (pos < stop && !IsLineEnd(*pos) && !IsCommentStart(*pos))
        for (int field = 0; field < 2 && pos < stop && !IsLineEnd(*pos); ++field) {
          const unsigned char* const name = pos;
          while (pos < stop && !IsLineEnd(*pos) && !IsFieldSeparator(*pos)) ++pos;
          estimate_.Add(
              NameHash(std::string_view(reinterpret_cast<const char*>(name), pos - name)));
          while (pos < stop && IsFieldSeparator(*pos)) ++pos;
        }
      // Most lines end right after their names: no search for the end. The
      // line feed of a CR LF is taken as an empty line.
      if (pos < stop && IsLineEnd(*pos)) {
        ++pos;
        continue;
      }
      pos = FindLineEnd(pos, stop);
      if (pos < stop) ++pos;
    }
  }

  // Once every chunk is counted: the table, with room for the names
  // estimated and a margin for the estimate's error; it grows if they are
  // more.
  void Start() {
    const uint64_t room = estimate_.Estimate() / 2 * 3;
    uint64_t slots = kFirstSlots;
    while (slots < room) slots *= 2;
    table_ = std::make_unique<SharedNameTable>(slots);
  }

  // The names of the chunk from `begin` after chunks that hold `before`, for
  // the scanner that parses it (records/name_records.h); one at a time on a
  // thread.
  class ChunkNames {
   public:
    ChunkNames(NameNumbering& numbering, uint64_t begin, const ChunkCount& before)
        : reader_(*numbering.table_),
          arena_(numbering.arenas_[numbering.ChunkOf(begin)]),
          position_(2 * before.records),
          positions_end_(numbering.positions_end_) {}
    ~ChunkNames() {
      uint64_t end = positions_end_.load(std::memory_order_relaxed);
      while (end < position_ &&
             !positions_end_.compare_exchange_weak(end, position_, std::memory_order_relaxed)) {
      }
    }
    ChunkNames(const ChunkNames&) = delete;
    ChunkNames& operator=(const ChunkNames&) = delete;

    uint64_t IdOf(std::string_view name, uint64_t hash) {
      return reader_.IdOf(name, hash, position_++, arena_);
    }
    void Prefetch(uint64_t hash) const { reader_.Prefetch(hash); }

   private:
    SharedNameTable::Reader reader_;
    NameArena& arena_;
    uint64_t position_;  // of the next name
    std::atomic<uint64_t>& positions_end_;
  };

  // Once every chunk is parsed: `result` gets the names by first
  // appearance, and the ids of `pairs`, all provisional, and the largest ids
  // of their `tally` become theirs.
  void Finish(PairBuffer& pairs, RecordTally& tally, NameTable& result) {
    Numbers numbers = NumberByFirstPosition();
    TakeNames(numbers, result);
    table_.reset();
    std::vector<NameArena>().swap(arenas_);
    Relabel(numbers.final_id, pairs, tally);
  }

 private:
  // The smallest table: a thread's block of ids is a small part of it.
  static constexpr uint64_t kFirstSlots = uint64_t{1} << 12;

  uint64_t ChunkOf(uint64_t begin) const {
    return static_cast<uint64_t>(std::lower_bound(bounds_.begin(), bounds_.end(), begin) -
                                 bounds_.begin());
  }

  // The final ids by the first positions of the names: the slot of each,
  // the final id of each provisional one, and the length of each name (by
  // final id, one more for the sum).
  // Arrays that the parallel passes fill, and touch first.
  template <typename T>
  using Filled = std::vector<T, DefaultInitAllocator<T>>;
  struct Numbers {
    Filled<uint64_t> slot_of;
    Filled<uint32_t> final_id;  // unset for the ids no name took
    Filled<uint64_t> starts;
  };

  // The first positions marked in a bitmap: a name's final id is the count
  // of the marks before its own.
  Numbers NumberByFirstPosition() const {
    const SharedNameTable& table = *table_;
    const uint64_t slots = table.slots(), block = grain::kRenumberItems;
    const uint64_t words = positions_end_.load(std::memory_order_relaxed) / 64 + 1;
    std::vector<std::atomic<uint64_t>> marks(words);
    ForEachBlock(slots, block, [&](uint64_t, uint64_t begin, uint64_t end) {
      for (uint64_t s = begin; s < end; ++s)
        if (table.Holds(s)) {
          const uint64_t first = table.FirstAt(s);
          marks[first / 64].fetch_or(uint64_t{1} << (first % 64), std::memory_order_relaxed);
        }
    });
    Filled<uint64_t> before(words + 1);
    before[words] = 0;
    ForEachBlock(words, block, [&](uint64_t, uint64_t begin, uint64_t end) {
      for (uint64_t w = begin; w < end; ++w)
        before[w] = __builtin_popcountll(marks[w].load(std::memory_order_relaxed));
    });
    const uint64_t names = ExclusiveScan(before.data(), words + 1);
    Numbers numbers{Filled<uint64_t>(names), Filled<uint32_t>(table.id_bound()),
                    Filled<uint64_t>(names + 1)};
    numbers.starts[names] = 0;
    ForEachBlock(slots, block, [&](uint64_t, uint64_t begin, uint64_t end) {
      char buffer[8];
      for (uint64_t s = begin; s < end; ++s)
        if (table.Holds(s)) {
          const uint64_t first = table.FirstAt(s);
          const uint64_t lower = marks[first / 64].load(std::memory_order_relaxed) &
                                 ((uint64_t{1} << (first % 64)) - 1);
          const uint64_t id = before[first / 64] + __builtin_popcountll(lower);
          numbers.slot_of[id] = s;
          numbers.final_id[table.IdAt(s)] = static_cast<uint32_t>(id);
          numbers.starts[id] = table.NameAt(s, buffer).size();
        }
    });
    return numbers;
  }

  // `result` gets the names by final id.
  void TakeNames(Numbers& numbers, NameTable& result) const {
    const uint64_t names = numbers.slot_of.size();
    Filled<uint64_t>& starts = numbers.starts;
    std::string text(ExclusiveScan(starts.data(), names + 1), '\0');
    std::vector<uint64_t> ends(names);
    ForEachBlock(names, grain::kRenumberItems, [&](uint64_t, uint64_t begin, uint64_t end) {
      char buffer[8];
      for (uint64_t id = begin; id < end; ++id) {
        const std::string_view name = table_->NameAt(numbers.slot_of[id], buffer);
        std::copy(name.begin(), name.end(), text.begin() + starts[id]);
        ends[id] = starts[id] + name.size();
      }
    });
    result.Adopt(std::move(text), std::move(ends));
  }

  // The pairs by final ids, each from its smaller end again, and the largest
  // ids of their tally.
  static void Relabel(const Filled<uint32_t>& final_id, PairBuffer& pairs, RecordTally& tally) {
    const uint64_t blocks = (pairs.size() + grain::kRenumberItems - 1) / grain::kRenumberItems;
    std::vector<RecordTally> largest(blocks);
    PairBuffer::Pair* const data = pairs.data();
    ForEachBlock(pairs.size(), grain::kRenumberItems,
                 [&](uint64_t b, uint64_t begin, uint64_t end) {
                   RecordTally& block = largest[b];
                   for (uint64_t k = begin; k < end; ++k) {
                     const node_t u = final_id[data[k].first], v = final_id[data[k].second];
                     data[k] = PairBuffer::Pair{std::min(u, v), std::max(u, v)};
                     uint64_t& most = u == v ? block.max_loop : block.max_id;
                     most = std::max<uint64_t>(most, std::max(u, v));
                   }
                 });
    tally.max_id = tally.max_loop = 0;
    for (const RecordTally& block : largest) tally.Add(block);
  }

  std::vector<uint64_t> bounds_;
  DistinctEstimate estimate_;
  std::unique_ptr<SharedNameTable> table_;
  std::atomic<uint64_t> positions_end_{0};  // above every position looked up
  std::vector<NameArena> arenas_;           // the copies of the long names, chunk by chunk
};
