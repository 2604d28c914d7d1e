#include "analysis/core_numbers.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>

#include "analysis/degeneracy_order.h"
#include "analysis/peeling_by_node.h"
#include "analysis/removal_queue.h"
#include "analysis/step_tally.h"
#include "analysis/times_listed.h"
#include "graph/entry_lists.h"
#include "graph/memory_limit.h"
#include "graph/with_offsets.h"
#include "io/progress.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/phase.h"

namespace {

constexpr node_t kNone = 0xFFFFFFFF;
constexpr uint64_t kNoLimit = ~uint64_t{0};
// Times a thread with nothing to take yields before it sleeps between looks.
constexpr uint64_t kIdleYields = 64;

// The threads of a scan over n nodes.
unsigned ScanThreads(uint64_t n) { return ThreadsFor(n, grain::kPeelingWork); }

// Entries ahead of the one at hand whose node's degree the peel fetches: a
// step on a degree is a cache miss in a random place.
constexpr uint64_t kAhead = 16;

// Whether the sequential peel runs to its end on these lists: no degree up to
// the node count, no target beyond the graph, and every node listed as often
// as it lists. Then no removal takes a degree below 0, and the core values it
// finds are those of the degrees it counts down, which any peeling order finds.
// Lists known to be symmetric need only their degrees checked.
template <typename Offset>
bool SequentialPeelRunsThrough(const EntryListsOf<Offset>& lists, bool known_symmetric) {
  const uint64_t n = lists.nodes();
  bool below = true;
#pragma omp parallel for num_threads(ScanThreads(n)) schedule(static) reduction(&& : below)
  for (uint64_t u = 0; u < n; ++u) below = below && lists.Degree(u) < n;
  if (!below || known_symmetric) return below;
  std::vector<node_t> listed;
  if (!CountTimesListed(lists, listed)) return false;
  bool balanced = true;
#pragma omp parallel for num_threads(ScanThreads(n)) schedule(static) reduction(&& : balanced)
  for (uint64_t u = 0; u < n; ++u) balanced = balanced && listed[u] == lists.Degree(u);
  return balanced;
}

// Peeling by levels k = 0, 1, ...: at level k every node of degree k goes,
// and so does every node that the removals bring down to k. A node's degree
// stops at the level it is removed at, its core number. A level starts with a
// scan of the live nodes for degree k (once they are few, of those below a
// bound a few levels ahead); one thread then follows the cascade they start,
// and once what is queued has work enough for the team, the team removes the
// rest of the level together, from one shared queue without rounds. One
// parallel region holds the whole peel: its first thread drives the levels,
// and the others join the scans and levels it posts as jobs.
template <typename Offset>
class LevelPeeling {
 public:
  explicit LevelPeeling(const EntryListsOf<Offset>& lists)
      : lists_(lists),
        team_(ThreadsFor(lists.nodes() + lists.entries(), grain::kPeelingWork)),
        degree_(lists.nodes()),
        live_(lists.nodes()),
        shares_(team_ + 1),
        ends_(team_),
        queue_(lists.nodes()),
        tallies_(team_),
        crossed_(team_) {
    const uint64_t n = lists.nodes();
    for (unsigned s = 0; s <= team_; ++s) shares_[s] = n * s / team_;
    std::copy(shares_.begin() + 1, shares_.end(), ends_.begin());
#pragma omp parallel for num_threads(team_) schedule(static, 1)
    for (unsigned s = 0; s < team_; ++s) {
      for (uint64_t u = shares_[s]; u < shares_[s + 1]; ++u) {
        degree_[u] = static_cast<node_t>(lists.Degree(u));
        live_[u] = static_cast<node_t>(u);
      }
    }
  }

  std::vector<node_t> Run(ProgressReporter& progress) {
    if (team_ == 1) {
      Drive(progress);
    } else {
#pragma omp parallel num_threads(team_)
      {
        if (omp_get_thread_num() == 0) {
          Drive(progress);
          Post(Job::kStop, 0);
        } else {
          Help(progress);
        }
      }
    }
    return std::move(degree_);
  }

 private:
  enum class Job { kScan, kRemove, kStop };

  // The levels, on the first thread; the others join in the jobs it posts.
  void Drive(ProgressReporter& progress) {
    const uint64_t n = lists_.nodes();
    node_t k = 0;
    while (queue_.tail() < n) {
      const node_t smallest = Scan(k, progress);
      if (queue_.head() == queue_.tail()) {
        k = smallest;  // no node at k: the next level with nodes
        continue;
      }
      const uint64_t removed = queue_.head();
      RemoveAlone(k, team_ == 1 ? kNoLimit : grain::kSharedLevelWork);
      progress.advance(queue_.head() - removed);
      if (queue_.head() < queue_.tail()) {
        queue_.StartSharing();
        Together(Job::kRemove, k, progress);
        for (std::vector<node_t>& crossed : crossed_) {
          near_.insert(near_.end(), crossed.begin(), crossed.end());
          crossed.clear();
        }
      }
      ++k;
    }
  }

  // Posts a job, does its share, closes its gate and waits until every helper
  // that joined it has left it, so that the next job finds them all out of
  // this one.
  void Together(Job job, node_t k, ProgressReporter& progress) {
    left_.store(0, std::memory_order_relaxed);
    Post(job, k);
    Do(job, k, progress);
    const uint64_t joined = gate_.fetch_or(kClosed, std::memory_order_acq_rel) & kJoinedMask;
    for (uint64_t looks = 0; left_.load(std::memory_order_acquire) < joined; ++looks) Idle(looks);
  }

  // Opens the gate of a new job to the helpers.
  void Post(Job job, node_t k) {
    job_ = job;
    job_level_ = k;
    gate_.store(++jobs_ << kJobShift, std::memory_order_release);
  }

  // A helper waits for jobs without the runtime's barriers, so that the
  // sequential steps between them run beside sleeping threads, whatever the
  // runtime's wait policy. It joins a job only while its gate is open: one
  // that a busy machine keeps from running leaves the job to the others
  // rather than holding up its end, and the first thread waits only for
  // those that joined.
  void Help(ProgressReporter& progress) {
    for (uint64_t done = 0;;) {
      uint64_t gate = gate_.load(std::memory_order_acquire);
      for (uint64_t looks = 0;; ++looks) {
        if (gate >> kJobShift != done) {
          if ((gate & kClosed) == 0) {
            if (gate_.compare_exchange_weak(gate, gate + 1, std::memory_order_acq_rel)) break;
            continue;
          }
          done = gate >> kJobShift;  // closed before this thread came
        }
        Idle(looks);
        gate = gate_.load(std::memory_order_acquire);
      }
      done = gate >> kJobShift;
      if (job_ == Job::kStop) return;
      Do(job_, job_level_, progress);
      left_.fetch_add(1, std::memory_order_release);
    }
  }

  // A thread with nothing to do yields a few times, then sleeps between looks:
  // the core goes to whoever needs it.
  static void Idle(uint64_t looks) {
    if (looks < kIdleYields) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  }

  void Do(Job job, node_t k, ProgressReporter& progress) {
    if (job == Job::kScan) {
      ScanShares(k);
    } else {
      RemoveTogether(k, progress);
    }
  }

  // Queues the live nodes of degree k and keeps those above k; the others
  // were removed before. Returns the smallest degree kept, or a bound below
  // every degree not looked at. The live nodes lie in shares,
  // live_[shares_[s], ends_[s]), each scanned by one thread. Once they are few
  // and scanned by one thread, a scan also notes those below a bound some
  // levels ahead, and the scans of the levels up to it look at those alone.
  node_t Scan(node_t k, ProgressReporter& progress) {
    if (k < bound_) return ScanNear(k);
    uint64_t live = 0;
    for (unsigned s = 0; s < team_; ++s) live += ends_[s] - shares_[s];
    // Inside the team's region, where ThreadsFor counts one thread.
    if (team_ == 1 || live < 2 * grain::kPeelingWork) {
      const bool few = live < 2 * grain::kPeelingWork;
      bound_ =
          few ? static_cast<node_t>(std::min<uint64_t>(uint64_t{k} + kWindowLevels, kNone)) : 0;
      near_.clear();
      node_t smallest = kNone;
      for (unsigned s = 0; s < team_; ++s)
        smallest = std::min(smallest, ScanShare(s, k, [&](node_t x) { queue_.Push(x); }));
      return smallest;
    }
    next_share_.store(0, std::memory_order_relaxed);
    smallest_.store(kNone, std::memory_order_relaxed);
    Together(Job::kScan, k, progress);
    return smallest_.load(std::memory_order_relaxed);
  }

  // A thread's part of a scan: shares taken one at a time.
  void ScanShares(node_t k) {
    RemovalQueue::Appender found(queue_);
    node_t smallest = kNone;
    for (unsigned s; (s = next_share_.fetch_add(1, std::memory_order_relaxed)) < team_;)
      smallest = std::min(smallest, ScanShare(s, k, [&](node_t x) { found.Add(x); }));
    found.Flush();
    node_t least = smallest_.load(std::memory_order_relaxed);
    while (smallest < least && !smallest_.compare_exchange_weak(least, smallest)) {
    }
  }

  // The nodes kept below the bound go to near_ (none while bound_ is 0).
  template <typename Found>
  node_t ScanShare(unsigned s, node_t k, const Found& found) {
    node_t smallest = kNone;
    uint64_t kept = shares_[s];
    for (uint64_t i = shares_[s]; i < ends_[s]; ++i) {
      const node_t x = live_[i], d = degree_[x];
      if (d == k) {
        found(x);
      } else if (d > k) {
        live_[kept++] = x;
        smallest = std::min(smallest, d);
        if (d < bound_) near_.push_back(x);
      }
    }
    ends_[s] = kept;
    return smallest;
  }

  // A scan of the nodes below the bound: those noted by the last full scan
  // and those lowered below it since. The others are at the bound or above.
  node_t ScanNear(node_t k) {
    node_t smallest = bound_;
    uint64_t kept = 0;
    for (const node_t x : near_) {
      const node_t d = degree_[x];
      if (d == k) {
        queue_.Push(x);
      } else if (d > k) {
        near_[kept++] = x;
        smallest = std::min(smallest, d);
      }
    }
    near_.resize(kept);
    return smallest;
  }

  // Plain steps, the queue read as it grows, until it is read to its end or
  // what is queued and not yet removed has `limit` work or more (its nodes and
  // their entries).
  void RemoveAlone(node_t k, uint64_t limit) {
    uint64_t work = 0;
    for (uint64_t i = queue_.head(); i < queue_.tail() && work < limit; ++i)
      work += 1 + lists_.Degree(queue_.At(i));
    while (queue_.head() < queue_.tail() && work < limit) {
      if (queue_.head() + 2 < queue_.tail()) PrefetchList(queue_.At(queue_.head() + 2));
      const node_t u = queue_.Pop();
      work -= 1 + lists_.Degree(u);
      const uint64_t end = lists_.End(u);
      for (uint64_t e = lists_.Begin(u); e < end; ++e) {
        if (e + kAhead < end) __builtin_prefetch(&degree_[lists_.Target(e + kAhead)], 1);
        const node_t x = lists_.Target(e);
        if (degree_[x] <= k) continue;
        const node_t d = --degree_[x];
        if (d == k) {
          queue_.Push(x);
          work += 1 + lists_.Degree(x);
        } else if (d + 1 == bound_) {
          near_.push_back(x);
        }
      }
    }
  }

  // The rest of level k on the team: each thread takes a few queued nodes at a
  // time, lowers their neighbours with atomic steps and queues those that
  // reach k. Steps owed to a node of high degree wait in the thread's table,
  // drained when it is full or when the thread finds nothing to take, so that
  // in a dense core, whose few nodes every thread lowers, a node takes an
  // atomic step about once per thread and lull rather than once per entry.
  void RemoveTogether(node_t k, ProgressReporter& progress) {
    queue_.Hold();
    RemovalQueue::Appender next(queue_);
    StepTally& tally = Tally();
    std::vector<node_t>& crossed = crossed_[static_cast<unsigned>(omp_get_thread_num())];
    const auto lower = [&](node_t x, node_t steps) {
      const node_t d = Lower(x, steps, k);
      if (d <= k) return;
      if (d - k <= steps) {
        next.Add(x);
      } else if (d >= bound_ && d - steps < bound_) {
        crossed.push_back(x);
      }
    };
    const uint64_t most = std::max<uint64_t>(
        grain::kTakenNodes, (queue_.tail() - queue_.head()) / (uint64_t{team_} * 8));
    uint64_t removed = 0, first = 0, count = 0, idle = 0;
    bool holding = true;
    for (;;) {
      if (!holding) {
        if (queue_.Done()) break;
        if (queue_.Untaken()) {
          queue_.Hold();
          holding = true;
          idle = 0;
        } else {
          Idle(idle++);
        }
      } else if (queue_.Take(most, first, count)) {
        for (uint64_t i = first; i < first + count; ++i) {
          const node_t u = queue_.Wait(i);
          if (i + 2 < first + count) PrefetchList(queue_.Wait(i + 2));
          const uint64_t end = lists_.End(u);
          for (uint64_t e = lists_.Begin(u); e < end; ++e) {
            if (e + kAhead < end) __builtin_prefetch(&degree_[lists_.Target(e + kAhead)], 1);
            const node_t x = lists_.Target(e);
            const node_t d = DegreeOf(x);
            if (d <= k) continue;
            if (d < grain::kTabledDegree) {
              lower(x, 1);
            } else if (!tally.Add(x)) {
              tally.Drain(lower);
              tally.Add(x);
            }
          }
        }
        removed += count;
        next.Flush();
      } else if (!tally.Empty()) {
        tally.Drain(lower);  // the steps held go out before the thread lets go
        next.Flush();
      } else {
        queue_.LetGo();
        holding = false;
      }
    }
    progress.advance(removed);
  }

  // The calling thread's table of steps, made at its first shared level.
  StepTally& Tally() {
    std::unique_ptr<StepTally>& tally = tallies_[static_cast<unsigned>(omp_get_thread_num())];
    if (!tally) tally = std::make_unique<StepTally>(kTalliedNodes);
    return *tally;
  }

  // Starts fetching the first entries of u's list, two nodes before it is
  // walked: the lists of the queue lie in random places.
  void PrefetchList(node_t u) const { __builtin_prefetch(lists_.List(u).data()); }

  node_t DegreeOf(node_t x) const {
    node_t d;
#pragma omp atomic read
    d = degree_[x];
    return d;
  }

  // Takes x down by `steps` but not below k, and returns its degree before:
  // above k, and at most `steps` above, for the one thread whose steps bring
  // it to k, which queues it. Racing threads may take it below k for a moment:
  // each puts back what it took beyond k.
  node_t Lower(node_t x, node_t steps, node_t k) {
    node_t d;
#pragma omp atomic capture
    {
      d = degree_[x];
      degree_[x] -= steps;
    }
    if (d > k && d - k > steps) return d;  // still above k
    const node_t beyond = d > k ? steps - (d - k) : steps;
    if (beyond != 0) {
#pragma omp atomic update
      degree_[x] += beyond;
    }
    return d;
  }

  // The levels a bound of the scans lies ahead of the full scan that sets it.
  static constexpr uint64_t kWindowLevels = 32;
  // The nodes a thread's table of steps holds: 512 KiB, in its own cache.
  static constexpr uint64_t kTalliedNodes = uint64_t{1} << 15;

  const EntryListsOf<Offset> lists_;
  const unsigned team_;
  std::vector<node_t> degree_;    // current degree; the core number once removed
  std::vector<node_t> live_;      // a superset of the nodes not yet removed, in shares
  std::vector<uint64_t> shares_;  // where each share starts, and the end of the last
  std::vector<uint64_t> ends_;    // where each share's live nodes end
  RemovalQueue queue_;
  std::vector<std::unique_ptr<StepTally>> tallies_;  // each thread's steps owed
  // The bound of the scans (0: none), the nodes that may be live below it, and
  // those each thread lowered below it in a shared level.
  node_t bound_ = 0;
  std::vector<node_t> near_;
  std::vector<std::vector<node_t>> crossed_;
  // The jobs the first thread posts: the gate of the current one (its number
  // from kJobShift up, whether it is closed, the helpers that joined it), and
  // the helpers that have left it.
  static constexpr uint64_t kJobShift = 32;
  static constexpr uint64_t kClosed = uint64_t{1} << 31;
  static constexpr uint64_t kJoinedMask = kClosed - 1;
  uint64_t jobs_ = 0;  // the jobs posted
  std::atomic<uint64_t> gate_{0};
  Job job_ = Job::kStop;
  node_t job_level_ = 0;
  std::atomic<unsigned> left_{0};
  std::atomic<unsigned> next_share_{0};  // the next share a scan hands out
  std::atomic<node_t> smallest_{kNone};  // the smallest degree above k a scan kept
};

static_assert(sizeof(edge_t) + 3 * sizeof(node_t) <= kPeelingBytesPerNode,
              "offsets, degrees, the live nodes and the queue");

template <typename Offset>
std::vector<node_t> PeelByLevels(const EntryListsOf<Offset>& lists) {
  ProgressReporter progress("Degeneracy order");
  return LevelPeeling<Offset>(lists).Run(progress);
}

// The sequential peel's own answer, refusals and progress lines included.
std::vector<node_t> CoreNumbersOfTheSequentialPeel(const Graph& graph) {
  return CoreNumbersOfNodes(ComputeDegeneracyOrder(graph));
}

}  // namespace

std::vector<node_t> ComputeCoreNumbers(const Graph& graph) {
  const ScopedPhase phase("computing core numbers");
  const node_t n = graph.size();
  // The same check as the sequential peel's, so that both refuse alike.
  CheckNodeArraysFit(n, kPeelingBytesPerNode);
  // Beside the graph, the peel by levels holds the degrees, the live nodes and
  // the blocks of the removed nodes throughout (the sequential peel checks its
  // own arrays).
  CheckPeakFits("computing the core numbers", n,
                graph.HeldBytes() + 3 * uint64_t{n} * sizeof(node_t));
  if (n == 0) return CoreNumbersOfTheSequentialPeel(graph);
  return WithOffsets(graph, [&](auto offsets) {
    const EntryListsOf lists(offsets, graph.edge_data().data());
    // Lists that would stop the sequential peel are rare, and only it knows
    // where it would stop.
    if (!SequentialPeelRunsThrough(lists, graph.ListsAreSymmetric()))
      return CoreNumbersOfTheSequentialPeel(graph);
    return PeelByLevels(lists);
  });
}
