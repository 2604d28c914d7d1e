#pragma once
// The nodes a peel removes, each queued once, in the order they are found.
// While one thread works alone it appends and takes them plainly. When the
// team shares a level it works through it without rounds: a thread appends in
// blocks, reserving their slots in one atomic step and writing each slot as
// soon as it is reserved; a thread takes a few nodes at a time from a shared
// cursor and waits for a slot not yet written. The level is done when no
// thread holds nodes or steps it has not handed on.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "graph/graph.h"

class RemovalQueue {
 public:
  explicit RemovalQueue(uint64_t nodes) : slots_(nodes, kUnwritten) {}

  uint64_t head() const { return head_.load(std::memory_order_relaxed); }
  uint64_t tail() const { return tail_.load(std::memory_order_relaxed); }

  // One thread, while the others wait.
  void Push(node_t x) {
    const uint64_t at = tail();
    slots_[at] = x;
    tail_.store(at + 1, std::memory_order_relaxed);
  }
  node_t Pop() {
    const uint64_t at = head();
    head_.store(at + 1, std::memory_order_relaxed);
    return slots_[at];
  }
  node_t At(uint64_t i) const { return slots_[i]; }

  // Before the team shares a level; each of its threads holds as it joins.
  void StartSharing() { holders_.store(0, std::memory_order_relaxed); }

  // Up to `most` nodes from the cursor: their first slot and their count, or
  // false for none queued. Only a thread that holds may take.
  bool Take(uint64_t most, uint64_t& first, uint64_t& count) {
    uint64_t h = head_.load(std::memory_order_relaxed);
    for (;;) {
      const uint64_t t = tail_.load(std::memory_order_acquire);
      if (h >= t) return false;
      const uint64_t c = std::min(most, t - h);
      if (head_.compare_exchange_weak(h, h + c, std::memory_order_relaxed)) {
        first = h;
        count = c;
        return true;
      }
    }
  }
  // Whether nodes are queued and not taken.
  bool Untaken() const {
    return head_.load(std::memory_order_relaxed) < tail_.load(std::memory_order_relaxed);
  }
  // The node of a slot taken, once its writer has written it.
  node_t Wait(uint64_t i) const {
    node_t x;
    while ((x = __atomic_load_n(&slots_[i], __ATOMIC_ACQUIRE)) == kUnwritten)
      std::this_thread::yield();
    return x;
  }

  // A thread holds while it may take nodes, remove them, or queue nodes: it
  // lets go only once it holds no steps or nodes and finds none to take, and
  // holds again before it takes. Every node queued was queued by a holder, or
  // before the threads started, and is taken before the last holder that saw
  // it lets go, so when none holds, the level is done; a thread that starts
  // late finds nothing to take.
  void Hold() { holders_.fetch_add(1, std::memory_order_acq_rel); }
  void LetGo() { holders_.fetch_sub(1, std::memory_order_acq_rel); }
  bool Done() const { return holders_.load(std::memory_order_acquire) == 0; }

  // A thread's nodes, queued a block at a time by a thread that holds.
  class Appender {
   public:
    explicit Appender(RemovalQueue& queue) : queue_(queue) {}
    bool Empty() const { return size_ == 0; }
    void Add(node_t x) {
      block_[size_++] = x;
      if (size_ == kBlock) Flush();
    }
    void Flush() {
      if (size_ == 0) return;
      const uint64_t at = queue_.tail_.fetch_add(size_, std::memory_order_acq_rel);
      for (uint64_t i = 0; i < size_; ++i)
        __atomic_store_n(&queue_.slots_[at + i], block_[i], __ATOMIC_RELEASE);
      size_ = 0;
    }

   private:
    static constexpr uint64_t kBlock = 64;
    RemovalQueue& queue_;
    node_t block_[kBlock];
    uint64_t size_ = 0;
  };

 private:
  static constexpr node_t kUnwritten = 0xFFFFFFFF;  // no node has this id
  std::vector<node_t> slots_;
  std::atomic<uint64_t> head_{0};  // the next slot to take
  std::atomic<uint64_t> tail_{0};  // the next slot to reserve
  std::atomic<uint64_t> holders_{0};
};
