#pragma once
// Names and their ids by first appearance: the first name seen is 0, the next
// new one 1, and so on: the node ids of --names read in order, and the names
// that the parallel numbering (records/name_numbering.h) gives it. The hash
// and the head of a name serve the table of the threads too
// (records/shared_name_table.h).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graph.h"
#include "graph/id_map.h"
#include "util/huge_pages.h"

// Whether two names are the same; names are mostly short, and a call of
// memcmp costs more than comparing them here.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() > 16) return a == b;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

// The first 8 bytes of `name` as a little-endian word, zeros after a shorter
// name. Two loads that may overlap, never a byte outside the name: a name
// may end at the end of a mapped input.
inline uint64_t NameHead(std::string_view name) {
  const size_t n = name.size();
  const char* p = name.data();
  if (n >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
  }
  if (n >= 4) {
    uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + n - 4, 4);
    return uint64_t{low} | uint64_t{high} << (8 * (n - 4));
  }
  uint64_t head = 0;
  for (size_t k = 0; k < n; ++k) head |= uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
  return head;
}

// A hash of a name: its words multiplied and folded, one word for a name of
// at most 8 bytes (most are), then a final mix so that the low bits (the
// slot), the middle (the tag of a slot) and the top byte (the partition of
// the parallel numbering) all depend on every byte.
inline uint64_t NameHash(std::string_view name) {
  constexpr uint64_t kOdd = 0x9e3779b97f4a7c15u;
  const size_t n = name.size();
  uint64_t hash = (n + 1) * kOdd ^ NameHead(name);
  for (size_t at = 8; at < n; at += 8) {
    uint64_t word;
    std::memcpy(&word, name.data() + std::min(at, n - 8), 8);
    hash = (hash ^ (hash >> 31)) * kOdd ^ word;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdu;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53u;
  hash ^= hash >> 33;
  return hash;
}

// A slot of a table of names: the name's first 8 bytes, its length and part
// of its hash, and its id. Most names are short, and one of at most 8 bytes
// is compared in its slot alone, without reading the names.
struct NameSlot {
  static constexpr uint32_t kNoId = UINT32_MAX;
  uint64_t head = 0;  // the first bytes, then zeros
  uint32_t tag = 0;   // 24 bits of the hash above the length (255 for longer)
  uint32_t id = kNoId;

  static NameSlot Of(std::string_view name, uint64_t hash, uint64_t id) {
    NameSlot slot;
    slot.head = NameHead(name);
    slot.tag = static_cast<uint32_t>(hash >> 40) << 8 |
               static_cast<uint32_t>(std::min<size_t>(name.size(), 255));
    slot.id = static_cast<uint32_t>(id);
    return slot;
  }
  bool empty() const { return id == kNoId; }
  // Whether this slot holds the name of `key` (a slot Of it): at once for a
  // short name, else by name_of(id) for a candidate.
  template <typename NameOf>
  bool Holds(const NameSlot& key, std::string_view name, const NameOf& name_of) const {
    return head == key.head && tag == key.tag && (name.size() <= 8 || SameName(name_of(id), name));
  }
};

class NameTable {
 public:
  // The names a graph can number: its node count fits in 32 bits.
  static constexpr uint64_t kMostNames = kMaxNodeId + 1;

  NameTable() = default;

  uint64_t size() const { return ends_.size(); }

  static uint64_t HashOf(std::string_view name) { return NameHash(name); }
  std::string_view Name(uint64_t id) const {
    const uint64_t begin = id == 0 ? 0 : ends_[id - 1];
    return std::string_view(bytes_.data() + begin, ends_[id] - begin);
  }

  // The id of `name`, a new one (the next) on its first appearance, or
  // kMostNames when the table is full.
  uint64_t IdOf(std::string_view name) { return IdOf(name, HashOf(name)); }

  // Fetches the slot where the name of `hash` is looked up first.
  void Prefetch(uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }

  // IdOf with the name's hash.
  uint64_t IdOf(std::string_view name, uint64_t hash) {
    if (slots_.empty()) slots_.resize(kFirstSlots);  // made on first use
    const NameSlot key = NameSlot::Of(name, hash, 0);
    const auto name_of = [this](uint64_t id) { return Name(id); };
    uint64_t slot = hash & (slots_.size() - 1);
    for (; !slots_[slot].empty(); slot = (slot + 1) & (slots_.size() - 1))
      if (slots_[slot].Holds(key, name, name_of)) return slots_[slot].id;
    if (size() == kMostNames) return kMostNames;
    const uint64_t id = size();
    bytes_.append(name.data(), name.size());
    ends_.push_back(bytes_.size());
    hashes_.push_back(hash);
    if (4 * size() > 3 * slots_.size())
      Grow();
    else
      slots_[slot] = NameSlot::Of(name, hash, id);
    return id;
  }

  // In place of what the table holds, the names `bytes` ending at `ends`, by
  // id, for TakeIdMap alone (the result of the parallel numbering).
  void Adopt(std::string bytes, std::vector<uint64_t> ends) {
    *this = NameTable();
    bytes_ = std::move(bytes);
    ends_ = std::move(ends);
  }

  // The names by id; the table is left empty.
  std::shared_ptr<const IdMap> TakeIdMap() {
    auto map = std::make_shared<const IdMap>(IdMap::OfNames(std::move(bytes_), std::move(ends_)));
    *this = NameTable();
    return map;
  }

 private:
  static constexpr uint64_t kFirstSlots = 1024;

  // Twice the slots, every name placed again.
  void Grow() {
    slots_.assign(2 * slots_.size(), NameSlot());
    const uint64_t mask = slots_.size() - 1;
    for (uint64_t id = 0; id < size(); ++id) {
      uint64_t slot = hashes_[id] & mask;
      while (!slots_[slot].empty()) slot = (slot + 1) & mask;
      slots_[slot] = NameSlot::Of(Name(id), hashes_[id], id);
    }
  }

  // Open addressing, on huge pages: a lookup of a large table misses the
  // cache, and 2 MiB pages spare it the TLB miss. The ids are below kMostNames.
  using Slots = std::vector<NameSlot, HugePageAllocator<NameSlot>>;
  Slots slots_;
  std::string bytes_;             // the names one after the other
  std::vector<uint64_t> ends_;    // the end of each in bytes_
  std::vector<uint64_t> hashes_;  // the hash of each
};
