#pragma once
// The record rule of the pair-list readers, written once for every syntax: a
// record with an end equal to kEndOfInput ends the input (the loop of
// nextInt() calls stops there, before any check), each end must be below the
// id bound, a self-loop is dropped, and a kept record is one pair (smaller,
// larger). Two sinks apply it: one appends to the pair list in input order
// with a progress step a record (the sequential paths), one fills the slots
// of a chunk that a thread parses (the parallel path).
#include <algorithm>
#include <cstdint>
#include <functional>

#include "graph/pair_buffer.h"
#include "io/input.h"
#include "io/progress.h"

// Ids below id_bound; refuse(id) throws the reader's message for one that is
// not. With keep_self_loops a self-loop (u, u) is stored too, uncounted, so
// that --compact numbers its id (graph/compact_ids.h drops it).
struct RecordRule {
  uint64_t id_bound;
  std::function<void(uint64_t)> refuse;
  bool keep_self_loops = false;
};

// What a stretch of records gave: the pairs kept, their largest end (0 for
// none), the self-loops dropped and those stored.
struct RecordTally {
  uint64_t kept = 0;
  uint64_t max_id = 0;
  uint64_t self_loops = 0;
  uint64_t loops_stored = 0;
  uint64_t max_loop = 0;  // the largest id of a stored self-loop

  // The pairs stored.
  uint64_t stored() const { return kept + loops_stored; }

  void Add(const RecordTally& other) {
    kept += other.kept;
    max_id = std::max(max_id, other.max_id);
    self_loops += other.self_loops;
    loops_stored += other.loops_stored;
    max_loop = std::max(max_loop, other.max_loop);
  }
};

// The rule on the record (u, v): store(pair) for a kept one. False when the
// record ends the input.
template <typename Store>
inline bool TakeRecord(const RecordRule& rule, uint64_t u, uint64_t v, RecordTally& tally,
                       Store&& store) {
  if (u == kEndOfInput || v == kEndOfInput) return false;
  if (u >= rule.id_bound) rule.refuse(u);
  if (v >= rule.id_bound) rule.refuse(v);
  if (u == v) {
    ++tally.self_loops;
    if (rule.keep_self_loops) {
      store(PairBuffer::Pair{static_cast<node_t>(u), static_cast<node_t>(u)});
      ++tally.loops_stored;
      tally.max_loop = std::max(tally.max_loop, u);
    }
    return true;
  }
  const node_t smaller = static_cast<node_t>(std::min(u, v));
  const node_t larger = static_cast<node_t>(std::max(u, v));
  store(PairBuffer::Pair{smaller, larger});
  ++tally.kept;
  tally.max_id = std::max<uint64_t>(tally.max_id, larger);
  return true;
}

// Kept records appended to the pair list in input order, a tick each (not
// for a stored self-loop).
class OrderedSink {
 public:
  OrderedSink(const RecordRule& rule, PairBuffer& pairs, ProgressReporter& progress,
              RecordTally& tally)
      : rule_(rule), pairs_(pairs), progress_(progress), tally_(tally) {}

  bool operator()(uint64_t u, uint64_t v) {
    return TakeRecord(rule_, u, v, tally_, [this](PairBuffer::Pair pair) {
      pairs_.push_back(pair.first, pair.second);
      if (pair.first != pair.second) progress_.tick();
    });
  }

 private:
  const RecordRule& rule_;
  PairBuffer& pairs_;
  ProgressReporter& progress_;
  RecordTally& tally_;
};

// Kept records put in the `room` slots of one chunk, from the first on; the
// tally (stored among them) says how many are filled. A pair past the room
// (memory left less than the chunk's count) is refused by the pair list.
class SlotSink {
 public:
  SlotSink(const RecordRule& rule, PairBuffer::Pair* slots, RecordTally& tally,
           const PairBuffer& pairs, uint64_t room)
      : rule_(rule), slots_(slots), tally_(tally), pairs_(pairs), room_(room) {}

  bool operator()(uint64_t u, uint64_t v) {
    return TakeRecord(rule_, u, v, tally_, [this](PairBuffer::Pair pair) {
      if (tally_.stored() == room_) pairs_.RefuseMore();
      slots_[tally_.stored()] = pair;
    });
  }

 private:
  const RecordRule& rule_;
  PairBuffer::Pair* slots_;
  RecordTally& tally_;
  const PairBuffer& pairs_;
  uint64_t room_;
};
