#pragma once
// The stable counting scatter under the radix sorts and the graph building.
// Each thread counts, then places, its own slice of the items; the places of
// a bucket are laid out thread by thread, so every value lands where the
// sequential scatter puts it.
#include <omp.h>

#include <cstdint>
#include <utility>
#include <vector>

// Scatter(items, to, emit): the values that items [0, items) give go to to[],
// bucket after bucket, inside a bucket in item order; the same at every thread count.
// Begin/End(b) then bound bucket b's places. Index is the integer type of a place.
template <typename Index>
class ScatterBuckets {
 public:
  // `buckets` buckets, scattered on up to `threads` threads (on the calling
  // thread alone inside a parallel region).
  ScatterBuckets(uint64_t buckets, unsigned threads)
      : cursors_(buckets * threads), buckets_(buckets), threads_(threads) {}

  uint64_t count() const { return buckets_; }
  Index End(uint64_t bucket) const { return cursors_[(threads_ - 1) * buckets_ + bucket]; }
  Index Begin(uint64_t bucket) const { return bucket == 0 ? 0 : End(bucket - 1); }
  Index Total() const { return buckets_ == 0 ? 0 : End(buckets_ - 1); }

  // emit(k, put) calls put(bucket, value) for each value of item k, the same
  // calls each time it is called: once to count, once to place. to[] has room
  // for every value.
  template <typename Value, typename Emit>
  void Scatter(uint64_t items, Value* to, const Emit& emit) {
    if (threads_ == 1) {
      CountSlice<Value>(0, 1, items, emit);
      LayOut(1);
      PlaceSlice(0, 1, items, emit, to);
      return;
    }
#pragma omp parallel num_threads(threads_)
    {
      const unsigned team = static_cast<unsigned>(omp_get_num_threads());
      const unsigned t = static_cast<unsigned>(omp_get_thread_num());
      CountSlice<Value>(t, team, items, emit);
#pragma omp barrier
#pragma omp single
      LayOut(team);
      PlaceSlice(t, team, items, emit, to);
    }
  }

 private:
  // Thread t's cursors count the values of its slice, bucket by bucket.
  template <typename Value, typename Emit>
  void CountSlice(unsigned t, unsigned team, uint64_t items, const Emit& emit) {
    Index* const mine = cursors_.data() + t * buckets_;
    for (uint64_t b = 0; b < buckets_; ++b) mine[b] = 0;
    const auto count = [mine](uint64_t bucket, const Value&) { ++mine[bucket]; };
    for (uint64_t k = items * t / team, last = items * (t + 1) / team; k < last; ++k)
      emit(k, count);
  }

  // The counts become where each thread's values of each bucket start:
  // bucket by bucket, inside a bucket thread by thread.
  void LayOut(unsigned team) {
    threads_ = team;
    Index start = 0;
    for (uint64_t b = 0; b < buckets_; ++b)
      for (unsigned t = 0; t < team; ++t) start += std::exchange(cursors_[t * buckets_ + b], start);
  }

  template <typename Value, typename Emit>
  void PlaceSlice(unsigned t, unsigned team, uint64_t items, const Emit& emit, Value* to) {
    Index* const mine = cursors_.data() + t * buckets_;
    const auto place = [mine, to](uint64_t bucket, const Value& value) {
      to[mine[bucket]++] = value;
    };
    for (uint64_t k = items * t / team, last = items * (t + 1) / team; k < last; ++k)
      emit(k, place);
  }

  std::vector<Index> cursors_;  // thread by thread, bucket by bucket
  uint64_t buckets_ = 0;
  unsigned threads_ = 1;
};
