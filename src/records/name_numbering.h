#pragma once
// The names of --names numbered by first appearance on every thread, for the
// parallel path of the reading engine, with one lookup a name. Counting the
// chunks counts their records and estimates how many distinct names they
// hold, which sizes one table that all threads fill as they parse
// (records/shared_name_table.h): a name gets a provisional id on its first
// lookup and keeps the smallest position it was met at, the place of the
// name among the names of the input (two a record). Once every chunk is
// parsed, the names sorted by first position are the numbering of the
// sequential reader, and the pairs are relabelled to it.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "graph/pair_buffer.h"
#include "records/name_records.h"
#include "records/name_table.h"
#include "records/record_sink.h"
#include "records/shared_name_table.h"
#include "records/syntax.h"
#include "util/distinct_estimate.h"
#include "util/exclusive_scan.h"
#include "util/for_each_block.h"
#include "util/grains.h"
#include "util/radix_sort_by_key.h"

class NameNumbering {
 public:
  // The bounds of the chunks to be counted and parsed.
  void SetBounds(const std::vector<uint64_t>& bounds) {
    bounds_ = bounds;
    failures_.assign(bounds.size() - 1, nullptr);
    arenas_ = std::vector<NameArena>(bounds.size() - 1);
  }

  // Chunk [begin, end) of `bytes`: its line feeds and records counted, its
  // names added to the estimate. A line that breaks the rule ends the
  // chunk's records: parsing the chunk refuses it. Any other failure (no
  // memory) is kept for Start(), outside the parallel count.
  ChunkCount CountChunk(const unsigned char* bytes, uint64_t begin, uint64_t end, int width,
                        const std::string& input_name) {
    ChunkCount count;
    Estimating estimating{estimate_};
    NameRecordScanner<Estimating> scanner(width, estimating, 0, input_name);
    const auto on_record = [&](uint64_t, uint64_t) {
      ++count.records;
      return true;
    };
    try {
      scanner.Feed(bytes + begin, bytes + end, on_record);
      scanner.Finish(on_record);
      count.units = scanner.lines();
    } catch (const std::runtime_error&) {
      count.units = static_cast<uint64_t>(std::count(bytes + begin, bytes + end, '\n'));
    } catch (...) {
      failures_[ChunkOf(begin)] = std::current_exception();
    }
    return count;
  }

  // Once every chunk is counted: the table, with room for the names
  // estimated and a margin for the estimate's error.
  void Start() {
    for (const std::exception_ptr& failure : failures_)
      if (failure) std::rethrow_exception(failure);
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
          position_(2 * before.records) {}

    uint64_t IdOf(std::string_view name, uint64_t hash) {
      return reader_.IdOf(name, hash, position_++, arena_);
    }
    void Prefetch(uint64_t hash) const { reader_.Prefetch(hash); }

   private:
    SharedNameTable::Reader reader_;
    NameArena& arena_;
    uint64_t position_;  // of the next name among the names of the input
  };

  // Once every chunk is parsed: `result` gets the names by first
  // appearance, and the ids of `pairs`, all provisional, and the largest ids
  // of their `tally` become theirs.
  void Finish(PairBuffer& pairs, RecordTally& tally, NameTable& result) {
    const std::vector<uint64_t> order = SlotsByFirstPosition();
    const uint64_t names = order.size();
    std::vector<uint32_t> final_id(table_->id_bound());
    std::vector<uint64_t> starts(names + 1);
    ForEachBlock(names, grain::kRenumberItems, [&](uint64_t, uint64_t begin, uint64_t end) {
      char buffer[8];
      for (uint64_t id = begin; id < end; ++id) {
        final_id[table_->IdAt(order[id])] = static_cast<uint32_t>(id);
        starts[id] = table_->NameAt(order[id], buffer).size();
      }
    });
    const uint64_t bytes = ExclusiveScan(starts.data(), names + 1);
    std::string text(bytes, '\0');
    std::vector<uint64_t> ends(names);
    ForEachBlock(names, grain::kRenumberItems, [&](uint64_t, uint64_t begin, uint64_t end) {
      char buffer[8];
      for (uint64_t id = begin; id < end; ++id) {
        const std::string_view name = table_->NameAt(order[id], buffer);
        std::copy(name.begin(), name.end(), text.begin() + starts[id]);
        ends[id] = starts[id] + name.size();
      }
    });
    table_.reset();
    std::vector<NameArena>().swap(arenas_);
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
    result.Adopt(std::move(text), std::move(ends));
  }

 private:
  // The smallest table: a thread's block of ids is a small part of it.
  static constexpr uint64_t kFirstSlots = uint64_t{1} << 12;

  // The names of the count: their hashes go to the estimate.
  struct Estimating {
    DistinctEstimate& estimate;
    uint64_t IdOf(std::string_view, uint64_t hash) {
      estimate.Add(hash);
      return 0;
    }
    void Prefetch(uint64_t) const {}
  };

  uint64_t ChunkOf(uint64_t begin) const {
    return static_cast<uint64_t>(std::lower_bound(bounds_.begin(), bounds_.end(), begin) -
                                 bounds_.begin());
  }

  // The slots that hold names, by the first position of their names.
  std::vector<uint64_t> SlotsByFirstPosition() const {
    const SharedNameTable& table = *table_;
    const uint64_t slots = table.slots(), block = grain::kRenumberItems;
    const uint64_t blocks = (slots + block - 1) / block;
    std::vector<uint64_t> held(blocks + 1, 0), last(blocks, 0);
    ForEachBlock(slots, block, [&](uint64_t b, uint64_t begin, uint64_t end) {
      for (uint64_t s = begin; s < end; ++s)
        if (table.Holds(s)) {
          ++held[b];
          last[b] = std::max(last[b], table.FirstAt(s));
        }
    });
    const uint64_t names = ExclusiveScan(held.data(), blocks + 1);
    std::vector<uint64_t> order(names), scratch(names);
    ForEachBlock(slots, block, [&](uint64_t b, uint64_t begin, uint64_t end) {
      uint64_t at = held[b];
      for (uint64_t s = begin; s < end; ++s)
        if (table.Holds(s)) order[at++] = s;
    });
    const uint64_t most = last.empty() ? 0 : *std::max_element(last.begin(), last.end());
    const unsigned bits = most == 0 ? 1 : 64 - static_cast<unsigned>(__builtin_clzll(most));
    const uint64_t* const sorted = RadixSortByKey(order.data(), scratch.data(), names, bits,
                                                  [&](uint64_t s) { return table.FirstAt(s); });
    if (sorted != order.data()) order.swap(scratch);
    return order;
  }

  std::vector<uint64_t> bounds_;
  std::vector<std::exception_ptr> failures_;  // of the count, other than a refused line
  DistinctEstimate estimate_;
  std::unique_ptr<SharedNameTable> table_;
  std::vector<NameArena> arenas_;  // the copies of the long names, chunk by chunk
};
