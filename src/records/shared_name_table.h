#pragma once
// A table of names that many threads fill at once, for the parallel numbering
// of --names (records/name_numbering.h): each name gets an id of its own on
// its first lookup, whichever thread makes it, and keeps the smallest
// position it was looked up at. Open addressing over slots of 32 bytes: a
// name of at most 8 bytes is compared in its slot alone, a longer one
// against its copy in the looking thread's NameArena. A slot is claimed by
// its tag and published by its id; a thread that meets a claimed slot of the
// same tag waits for the id, which follows within a few instructions.
//
// Ids are handed to each thread in blocks (IdBlock), so that threads do not
// all count on one word, and never exceed three quarters of the slots: a
// lookup that needs an id when none is left grows the table under the
// exclusive lock, while the threads that look names up hold it shared (a
// SharedNameTable::Reader each).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "records/name_table.h"
#include "util/huge_pages.h"

// Copies of names that stay where they are until the arena goes, in blocks
// that start small: each chunk of the input has its own arena.
class NameArena {
 public:
  // A copy of `name`: its length (8 bytes), then its bytes.
  const char* Copy(std::string_view name) {
    const uint64_t size = sizeof(uint64_t) + name.size();
    if (size > block_bytes_ - used_) {
      block_bytes_ = std::max(size, std::min(2 * block_bytes_, kMostBlockBytes));
      blocks_.emplace_back(new char[block_bytes_]);
      used_ = 0;
    }
    char* copy = blocks_.back().get() + used_;
    used_ += size;
    const uint64_t length = name.size();
    std::memcpy(copy, &length, sizeof length);
    std::memcpy(copy + sizeof length, name.data(), name.size());
    return copy;
  }

  // The name of a copy.
  static std::string_view NameOf(const char* copy) {
    uint64_t length;
    std::memcpy(&length, copy, sizeof length);
    return std::string_view(copy + sizeof length, length);
  }

 private:
  static constexpr uint64_t kMostBlockBytes = uint64_t{1} << 16;

  std::vector<std::unique_ptr<char[]>> blocks_;
  uint64_t block_bytes_ = 128;  // of the last block
  uint64_t used_ = 128;         // of the last block
};

// The ids [next, end) that one thread may give to new names.
struct IdBlock {
  uint64_t next = 0;
  uint64_t end = 0;
};

class SharedNameTable {
 public:
  static constexpr uint64_t kNoId = UINT32_MAX;

  // `slots` slots to start with, a power of two.
  explicit SharedNameTable(uint64_t slots) : slots_(slots) { SizeFor(slots); }

  // A thread's hold on the table while it looks names up: the table grows
  // only when no reader holds it. Its ids left unused go back to the table.
  class Reader {
   public:
    explicit Reader(SharedNameTable& table) : table_(table), lock_(table.mutex_) {}
    ~Reader() { table_.GiveBack(ids_); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The id of `name` (its hash by NameHash), new on its first lookup, a
    // copy of a long name kept in `arena`; the name keeps `position` as its
    // first one when it is smaller. NameTable::kMostNames when a graph holds
    // no more names.
    uint64_t IdOf(std::string_view name, uint64_t hash, uint64_t position, NameArena& arena) {
      for (;;) {
        const uint64_t id = table_.TryIdOf(name, hash, position, ids_, arena);
        if (id != kNoId) return id;
        if (table_.limit_ == kMostIds) return NameTable::kMostNames;
        const uint64_t slots = table_.mask_ + 1;
        lock_.unlock();
        table_.GrowFrom(slots);
        lock_.lock();
      }
    }

    void Prefetch(uint64_t hash) const { __builtin_prefetch(&table_.slots_[hash & table_.mask_]); }

   private:
    SharedNameTable& table_;
    std::shared_lock<std::shared_mutex> lock_;
    IdBlock ids_;
  };

  // What the table holds, once no reader is left, slot by slot.
  uint64_t slots() const { return mask_ + 1; }
  // Ids are below this.
  uint64_t id_bound() const { return reserved_; }
  // Whether slot s holds a name; its id, name and first position.
  bool Holds(uint64_t s) const { return slots_[s].tag.load(std::memory_order_relaxed) != 0; }
  uint64_t IdAt(uint64_t s) const { return slots_[s].id.load(std::memory_order_relaxed); }
  uint64_t FirstAt(uint64_t s) const { return slots_[s].first.load(std::memory_order_relaxed); }
  std::string_view NameAt(uint64_t s, char (&buffer)[8]) const { return NameOf(slots_[s], buffer); }

 private:
  struct Slot {
    uint64_t head = 0;                // the name's first 8 bytes, then zeros
    std::atomic<uint32_t> tag{0};     // 0 while the slot is empty
    std::atomic<uint32_t> id{kNoId};  // kNoId until the claimed slot is filled
    std::atomic<uint64_t> first{0};   // the smallest position of the name
    const char* copy = nullptr;       // a name longer than 8 bytes: its copy
  };
  static constexpr uint64_t kIdBlockSize = 64;
  // Ids fit in 32 bits beside kNoId: one name fewer than a graph holds, a
  // limit that no memory reaches.
  static constexpr uint64_t kMostIds = kNoId;
  using Slots = std::vector<Slot, HugePageAllocator<Slot>>;

  // The hash's tag: 24 of its bits and the name's length, never 0.
  static uint32_t TagOf(std::string_view name, uint64_t hash) {
    return static_cast<uint32_t>(hash >> 40) << 8 |
           static_cast<uint32_t>(std::min<size_t>(name.size(), 254) + 1);
  }

  static std::string_view NameOf(const Slot& slot, char (&buffer)[8]) {
    if (slot.copy != nullptr) return NameArena::NameOf(slot.copy);
    const uint64_t size = (slot.tag.load(std::memory_order_relaxed) & 255) - 1;
    std::memcpy(buffer, &slot.head, sizeof buffer);
    return std::string_view(buffer, size);
  }

  // The mask and the id limit of `slots` slots.
  void SizeFor(uint64_t slots) {
    mask_ = slots - 1;
    limit_ = std::min(slots / 4 * 3, kMostIds);
  }

  // IdOf under the shared lock; kNoId when the name is new and no id is
  // left.
  uint64_t TryIdOf(std::string_view name, uint64_t hash, uint64_t position, IdBlock& ids,
                   NameArena& arena) {
    const uint32_t tag = TagOf(name, hash);
    const uint64_t head = NameHead(name);
    for (uint64_t s = hash & mask_;; s = (s + 1) & mask_) {
      Slot& slot = slots_[s];
      uint32_t held = slot.tag.load(std::memory_order_acquire);
      if (held == 0) {
        if (ids.next == ids.end && !TakeIds(ids)) return kNoId;
        // Copied first: nothing may fail between claiming the slot and
        // publishing its id, which other threads wait for.
        const char* copy = name.size() > 8 ? arena.Copy(name) : nullptr;
        if (slot.tag.compare_exchange_strong(held, tag, std::memory_order_acq_rel)) {
          const uint64_t id = ids.next++;
          slot.head = head;
          slot.copy = copy;
          slot.first.store(position, std::memory_order_relaxed);
          slot.id.store(static_cast<uint32_t>(id), std::memory_order_release);
          return id;
        }
      }
      if (held != tag) continue;
      uint32_t id;
      while ((id = slot.id.load(std::memory_order_acquire)) == kNoId) std::this_thread::yield();
      if (slot.head != head || (name.size() > 8 && NameArena::NameOf(slot.copy) != name)) continue;
      uint64_t first = slot.first.load(std::memory_order_relaxed);
      while (position < first &&
             !slot.first.compare_exchange_weak(first, position, std::memory_order_relaxed)) {
      }
      return id;
    }
  }

  // A block of ids for `ids`: one given back, or the next ones below the
  // limit; false when none is left.
  bool TakeIds(IdBlock& ids) {
    const std::lock_guard<std::mutex> lock(ids_mutex_);
    if (!spare_.empty()) {
      ids = spare_.back();
      spare_.pop_back();
      return true;
    }
    if (reserved_ == limit_) return false;
    ids.next = reserved_;
    reserved_ = std::min(reserved_ + kIdBlockSize, limit_);
    ids.end = reserved_;
    return true;
  }

  void GiveBack(const IdBlock& ids) {
    if (ids.next == ids.end) return;
    const std::lock_guard<std::mutex> lock(ids_mutex_);
    spare_.push_back(ids);
  }

  // Twice the slots, every name placed again, unless another thread grew
  // the table from `slots` already.
  void GrowFrom(uint64_t slots) {
    const std::unique_lock<std::shared_mutex> lock(mutex_);
    if (mask_ + 1 != slots) return;
    Slots old(2 * slots);
    old.swap(slots_);
    SizeFor(2 * slots);
    for (uint64_t s = 0; s < slots; ++s) {
      const Slot& from = old[s];
      if (from.tag.load(std::memory_order_relaxed) == 0) continue;
      char buffer[8];
      uint64_t to = NameHash(NameOf(from, buffer)) & mask_;
      while (slots_[to].tag.load(std::memory_order_relaxed) != 0) to = (to + 1) & mask_;
      Slot& slot = slots_[to];
      slot.head = from.head;
      slot.copy = from.copy;
      slot.tag.store(from.tag.load(std::memory_order_relaxed), std::memory_order_relaxed);
      slot.id.store(from.id.load(std::memory_order_relaxed), std::memory_order_relaxed);
      slot.first.store(from.first.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
  }

  // On huge pages: a lookup of a large table misses the cache, and 2 MiB
  // pages spare it the TLB miss.
  Slots slots_;
  uint64_t mask_ = 0;
  std::shared_mutex mutex_;     // shared by the readers, exclusive to grow
  std::mutex ids_mutex_;        // over the ids handed out
  uint64_t limit_ = 0;          // of the ids
  uint64_t reserved_ = 0;       // ids handed out in blocks so far
  std::vector<IdBlock> spare_;  // blocks given back unused
};
