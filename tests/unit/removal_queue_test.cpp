// The removal queue shared by a team against a plain walk of a binary tree:
// each node taken queues its children 2x + 1 and 2x + 2 below the bound, so
// every node must be taken exactly once, and the team must stop only when all
// are.
#include "analysis/removal_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(RemovalQueue, TakesEveryNodeQueuedOnceAtEveryThreadCount) {
  const node_t n = 100000;
  for (const unsigned threads : {1u, 2u, 3u, 8u}) {
    RemovalQueue queue(n);
    queue.Push(0);
    std::vector<node_t> taken(n, 0);
    queue.StartSharing();
#pragma omp parallel num_threads(threads)
    {
      queue.Hold();
      RemovalQueue::Appender next(queue);
      uint64_t first = 0, count = 0;
      bool holding = true;
      for (;;) {
        if (!holding) {
          if (queue.Done()) break;
          if (queue.Untaken()) queue.Hold(), holding = true;
        } else if (queue.Take(3, first, count)) {
          for (uint64_t i = first; i < first + count; ++i) {
            const node_t x = queue.Wait(i);
#pragma omp atomic update
            ++taken[x];
            for (const uint64_t child : {2 * uint64_t{x} + 1, 2 * uint64_t{x} + 2})
              if (child < n) next.Add(static_cast<node_t>(child));
          }
          next.Flush();
        } else {
          queue.LetGo();
          holding = false;
        }
      }
    }
    EXPECT_EQ(taken, std::vector<node_t>(n, 1)) << threads << " threads";
    EXPECT_EQ(queue.head(), n);
    EXPECT_EQ(queue.tail(), n);
  }
}

}  // namespace
