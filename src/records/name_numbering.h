#pragma once
// The names of --names numbered by first appearance on every thread, for the
// parallel path of the reading engine. While the chunks are counted, each
// gathers its distinct names in the order they first appear in it (a
// NameTable of its own). Then the names are split into partitions by hash,
// and each partition, on a thread of its own, goes through the chunks in
// order and keeps the first chunk and place of each of its names. A name is
// new in the chunk that holds its first appearance: the chunks' counts of new
// names, summed in chunk order, give each chunk its first id, and its new
// names take the next ids in the order they appear in it, which is the
// numbering of the sequential reader. The chunks are then parsed apart, each
// name looked up in the partitions.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_lines.h"
#include "records/name_records.h"
#include "records/name_table.h"
#include "records/syntax.h"
#include "util/exclusive_scan.h"
#include "util/parallel.h"

class NameNumbering {
 public:
  // The bounds of the chunks to be counted.
  void SetBounds(const std::vector<uint64_t>& bounds) {
    bounds_ = bounds;
    chunks_.assign(bounds.size() - 1, ChunkNames());
  }

  // Chunk [begin, end) of `bytes`: its names gathered, its line ends and
  // records counted. A line that breaks the rule ends the chunk's gathering:
  // parsing the chunk refuses it before any name after it is needed. Any other
  // failure (no memory) is kept for Number(), outside the parallel count.
  ChunkCount CountChunk(const unsigned char* bytes, uint64_t begin, uint64_t end, int width,
                        const std::string& input_name) {
    const uint64_t c = static_cast<uint64_t>(
        std::lower_bound(bounds_.begin(), bounds_.end(), begin) - bounds_.begin());
    ChunkNames& chunk = chunks_[c];
    ChunkCount count;
    NameRecordScanner<NameTable> scanner(width, chunk.names, 0, input_name);
    const auto on_record = [&](uint64_t, uint64_t) {
      ++count.records;
      return true;
    };
    try {
      scanner.Feed(bytes + begin, bytes + end, on_record);
      scanner.Finish(on_record);
      count.units = scanner.lines();
    } catch (const std::runtime_error&) {
      count.units = CountLineEnds(bytes + begin, end - begin);
    } catch (...) {
      chunk.failure = std::current_exception();
    }
    chunk.names.DropIndex();  // only its names and their hashes are needed from here
    return count;
  }

  // Numbers the names of all chunks, once every chunk is counted; `result`
  // gets the names by id.
  void Number(NameTable& result) {
    const uint64_t chunks = chunks_.size();
    for (const ChunkNames& chunk : chunks_)
      if (chunk.failure) std::rethrow_exception(chunk.failure);
    const unsigned threads = ThreadCount();
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (uint64_t c = 0; c < chunks; ++c) chunks_[c].GroupByPartition();
    partitions_.assign(kPartitions, Partition());
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (uint64_t p = 0; p < kPartitions; ++p) FindFirsts(p);
    // New names a chunk, then the ids and name bytes before each chunk's.
    std::vector<uint64_t> ids(chunks + 1, 0), bytes(chunks + 1, 0);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (uint64_t c = 0; c < chunks; ++c) {
      const ChunkNames& chunk = chunks_[c];
      for (uint64_t i = 0; i < chunk.names.size(); ++i)
        if (chunk.first[i]) {
          ++ids[c];
          bytes[c] += chunk.names.Name(i).size();
        }
    }
    const uint64_t total = ExclusiveScan(ids.data(), chunks + 1);
    const uint64_t total_bytes = ExclusiveScan(bytes.data(), chunks + 1);
    if (total > NameTable::kMostNames)
      throw std::runtime_error("more names than a graph holds (at most " +
                               std::to_string(NameTable::kMostNames) + ")");
    names_.assign(total_bytes, '\0');
    ends_.assign(total, 0);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (uint64_t c = 0; c < chunks; ++c) {
      const ChunkNames& chunk = chunks_[c];
      uint64_t id = ids[c], at = bytes[c];
      for (uint64_t i = 0; i < chunk.names.size(); ++i) {
        if (!chunk.first[i]) continue;
        const std::string_view name = chunk.names.Name(i);
        std::copy(name.begin(), name.end(), names_.begin() + at);
        at += name.size();
        ends_[id] = at;
        Entry& entry = EntryOf(c, i);
        entry.id = static_cast<uint32_t>(id++);
      }
    }
    // Freed on every thread: the chunks' tables are many.
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (uint64_t c = 0; c < chunks; ++c) chunks_[c] = ChunkNames();
    std::vector<ChunkNames>().swap(chunks_);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (uint64_t p = 0; p < kPartitions; ++p) IndexIds(partitions_[p]);
    result.Adopt(names_, ends_);
  }

  // Fetches the slot where the name of `hash` is looked up first.
  void Prefetch(uint64_t hash) const {
    const std::vector<NameSlot>& ids = partitions_[PartitionOf(hash)].ids;
    __builtin_prefetch(&ids[hash & (ids.size() - 1)]);
  }

  // The id of a name of the input (its hash by NameTable::HashOf), once
  // numbered.
  uint64_t Lookup(std::string_view name, uint64_t hash) const {
    const std::vector<NameSlot>& ids = partitions_[PartitionOf(hash)].ids;
    const NameSlot key = NameSlot::Of(name, hash, 0);
    const auto name_of = [this](uint64_t id) { return NameOfId(id); };
    const uint64_t mask = ids.size() - 1;
    for (uint64_t slot = hash & mask; !ids[slot].empty(); slot = (slot + 1) & mask)
      if (ids[slot].Holds(key, name, name_of)) return ids[slot].id;
    return NameTable::kMostNames;  // not a name of the input
  }

 private:
  static constexpr uint64_t kPartitions = 256;
  static constexpr uint32_t kEmpty = UINT32_MAX;

  static uint64_t PartitionOf(uint64_t hash) { return hash >> 56; }

  // The distinct names of one chunk, and their local ids grouped by partition.
  struct ChunkNames {
    NameTable names;
    std::vector<uint32_t> by_partition;  // local ids, partition by partition
    std::vector<uint32_t> starts;        // of each partition in by_partition
    std::vector<uint32_t> entry_of;      // the entry of each local id in its partition
    std::vector<char> first;             // whether each local name appears here first in the input
    std::exception_ptr failure;          // of its count, other than a refused line

    void GroupByPartition() {
      const uint64_t n = names.size();
      starts.assign(kPartitions + 1, 0);
      for (uint64_t i = 0; i < n; ++i) ++starts[PartitionOf(names.Hash(i)) + 1];
      for (uint64_t p = 0; p < kPartitions; ++p) starts[p + 1] += starts[p];
      std::vector<uint32_t> at(starts.begin(), starts.end() - 1);
      by_partition.resize(n);
      for (uint64_t i = 0; i < n; ++i)
        by_partition[at[PartitionOf(names.Hash(i))]++] = static_cast<uint32_t>(i);
      entry_of.resize(n);
      first.assign(n, 0);
    }
  };

  // A name of a partition: its first appearance (chunk, local id), its id.
  struct Entry {
    uint64_t hash;
    uint32_t chunk;
    uint32_t local;
    uint32_t id;
  };

  struct Partition {
    std::vector<uint32_t> slots;  // open addressing: an entry, or kEmpty
    std::vector<Entry> entries;
    std::vector<NameSlot> ids;  // the lookup, slot by slot, once numbered
  };

  // The lookup of a partition in place of its slots and entries, which only
  // the numbering needs.
  void IndexIds(Partition& partition) const {
    partition.ids.assign(partition.slots.size(), NameSlot());
    for (uint64_t slot = 0; slot < partition.slots.size(); ++slot)
      if (partition.slots[slot] != kEmpty) {
        const Entry& entry = partition.entries[partition.slots[slot]];
        partition.ids[slot] = NameSlot::Of(NameOfId(entry.id), entry.hash, entry.id);
      }
    std::vector<uint32_t>().swap(partition.slots);
    std::vector<Entry>().swap(partition.entries);
  }

  // The entries of partition p from the chunks in order: the first chunk and
  // place of each name.
  void FindFirsts(uint64_t p) {
    Partition& partition = partitions_[p];
    partition.slots.assign(1024, kEmpty);
    for (uint64_t c = 0; c < chunks_.size(); ++c) {
      ChunkNames& chunk = chunks_[c];
      for (uint64_t k = chunk.starts[p]; k < chunk.starts[p + 1]; ++k) {
        const uint32_t i = chunk.by_partition[k];
        chunk.entry_of[i] = Find(partition, c, i);
      }
    }
  }

  // The entry of local name i of chunk c in its partition, new if none.
  uint32_t Find(Partition& partition, uint64_t c, uint32_t i) {
    const uint64_t hash = chunks_[c].names.Hash(i);
    const std::string_view name = chunks_[c].names.Name(i);
    uint64_t mask = partition.slots.size() - 1;
    uint64_t slot = hash & mask;
    for (;; slot = (slot + 1) & mask) {
      const uint32_t e = partition.slots[slot];
      if (e == kEmpty) break;
      const Entry& entry = partition.entries[e];
      if (entry.hash == hash && SameName(chunks_[entry.chunk].names.Name(entry.local), name))
        return e;
    }
    const uint32_t e = static_cast<uint32_t>(partition.entries.size());
    partition.entries.push_back(Entry{hash, static_cast<uint32_t>(c), i, 0});
    chunks_[c].first[i] = 1;
    if (4 * partition.entries.size() <= 3 * partition.slots.size()) {
      partition.slots[slot] = e;
      return e;
    }
    partition.slots.assign(2 * partition.slots.size(), kEmpty);
    mask = partition.slots.size() - 1;
    for (uint32_t k = 0; k < partition.entries.size(); ++k) {
      uint64_t place = partition.entries[k].hash & mask;
      while (partition.slots[place] != kEmpty) place = (place + 1) & mask;
      partition.slots[place] = k;
    }
    return e;
  }

  Entry& EntryOf(uint64_t c, uint64_t i) {
    const ChunkNames& chunk = chunks_[c];
    return partitions_[PartitionOf(chunk.names.Hash(i))].entries[chunk.entry_of[i]];
  }

  std::string_view NameOfId(uint64_t id) const {
    const uint64_t begin = id == 0 ? 0 : ends_[id - 1];
    return std::string_view(names_.data() + begin, ends_[id] - begin);
  }

  std::vector<uint64_t> bounds_;
  std::vector<ChunkNames> chunks_;
  std::vector<Partition> partitions_;
  std::string names_;           // the names by id, one after the other
  std::vector<uint64_t> ends_;  // the end of each in names_
};
