#pragma once
// The original id or name of every node of a graph read with --compact or
// --names, by node id: what per-node outputs print in place of the node id.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graph/graph.h"
#include "io/decimal.h"
#include "io/text_buffer.h"

class IdMap {
 public:
  // Node i was id originals[i] (ascending for --compact).
  static IdMap OfNumbers(std::vector<node_t> originals) {
    IdMap map;
    map.numbers_ = std::move(originals);
    return map;
  }
  // Node i was the name bytes[ends[i - 1], ends[i]) (from 0 for node 0).
  static IdMap OfNames(std::string bytes, std::vector<uint64_t> ends) {
    IdMap map;
    map.is_names_ = true;
    map.name_bytes_ = std::move(bytes);
    map.name_ends_ = std::move(ends);
    return map;
  }

  uint64_t size() const { return is_names_ ? name_ends_.size() : numbers_.size(); }
  bool names() const { return is_names_; }

  // The longest text AppendTo gives.
  uint64_t LongestText() const {
    if (!is_names_) return kMostDecimalDigits;
    uint64_t longest = 0;
    for (uint64_t i = 0; i < name_ends_.size(); ++i)
      longest = std::max(longest, name_ends_[i] - NameBegin(i));
    return longest;
  }

  void AppendTo(TextBuffer& text, uint64_t node) const {
    if (!is_names_) {
      text.Append(uint64_t{numbers_[node]});
      return;
    }
    text.Append(name_bytes_.data() + NameBegin(node), name_ends_[node] - NameBegin(node));
  }

 private:
  uint64_t NameBegin(uint64_t node) const { return node == 0 ? 0 : name_ends_[node - 1]; }

  bool is_names_ = false;
  std::vector<node_t> numbers_;
  std::string name_bytes_;
  std::vector<uint64_t> name_ends_;
};
