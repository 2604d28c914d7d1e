#pragma once
// Names and their ids by first appearance: the first name seen is 0, the next
// new one 1, and so on. The node ids of --names, and the distinct names of one
// chunk in the parallel numbering (records/name_numbering.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graph.h"
#include "graph/id_map.h"

// Whether two names are the same; names are mostly short, and a call of
// memcmp costs more than comparing them here.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() > 16) return a == b;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

class NameTable {
 public:
  // The names a graph can number: its node count fits in 32 bits.
  static constexpr uint64_t kMostNames = kMaxNodeId + 1;

  NameTable() = default;

  uint64_t size() const { return ends_.size(); }

  static uint64_t HashOf(std::string_view name) { return std::hash<std::string_view>()(name); }
  std::string_view Name(uint64_t id) const {
    const uint64_t begin = id == 0 ? 0 : ends_[id - 1];
    return std::string_view(bytes_.data() + begin, ends_[id] - begin);
  }
  uint64_t Hash(uint64_t id) const { return hashes_[id]; }

  // The id of `name`, a new one (the next) on its first appearance, or
  // kMostNames when the table is full.
  uint64_t IdOf(std::string_view name) {
    const uint64_t hash = HashOf(name);
    if (slots_.empty()) slots_.assign(kFirstSlots, kEmpty);  // made on first use
    for (uint64_t slot = hash & (slots_.size() - 1);; slot = (slot + 1) & (slots_.size() - 1)) {
      const uint32_t id = slots_[slot];
      if (id == kEmpty) break;
      if (hashes_[id] == hash && SameName(Name(id), name)) return id;
    }
    if (size() == kMostNames) return kMostNames;
    const uint64_t id = size();
    bytes_.append(name.data(), name.size());
    ends_.push_back(bytes_.size());
    hashes_.push_back(hash);
    if (2 * size() > slots_.size())
      Grow();
    else
      Place(hash, static_cast<uint32_t>(id));
    return id;
  }

  // Frees the index of the names: from here on only size(), Name() and Hash().
  void DropIndex() { std::vector<uint32_t>().swap(slots_); }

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
  static constexpr uint32_t kEmpty = UINT32_MAX;  // no id: the ids are below kMostNames

  void Place(uint64_t hash, uint32_t id) {
    uint64_t slot = hash & (slots_.size() - 1);
    while (slots_[slot] != kEmpty) slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = id;
  }

  // Twice the slots, every name placed again.
  void Grow() {
    slots_.assign(2 * slots_.size(), kEmpty);
    for (uint64_t id = 0; id < size(); ++id) Place(hashes_[id], static_cast<uint32_t>(id));
  }

  std::vector<uint32_t> slots_;   // open addressing: an id, or kEmpty
  std::string bytes_;             // the names one after the other
  std::vector<uint64_t> ends_;    // the end of each in bytes_
  std::vector<uint64_t> hashes_;  // the hash of each
};
