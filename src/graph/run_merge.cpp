#include "graph/run_merge.h"

#include <fcntl.h>
#include <omp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "io/progress.h"
#include "util/first_error.h"
#include "util/grains.h"
#include "util/memory_available.h"
#include "util/parallel.h"

namespace {

using Pair = PairBuffer::Pair;
using Run = SortedRuns::Run;

uint64_t KeyOf(Pair pair) { return uint64_t{pair.first} << 32 | pair.second; }

// Ranges of source nodes a thread: enough that a range with a hub does not
// hold the others up.
constexpr uint64_t kRangesPerThread = 8;
// Sources sampled a range from every run to place the ranges' bounds.
constexpr uint64_t kSamplesPerRange = 16;
// The read-ahead of one run in one range: reads of 16 KiB, few enough, while
// the threads' buffers of every run stay small beside the mapped targets.
constexpr uint64_t kMostBufferPairs = uint64_t{1} << 11;
constexpr uint64_t kFewestBufferPairs = 512;

// The threads' read-ahead buffers, mapped apart so that they go back to the
// system once the merge ends, not to the allocator's arenas, while the
// targets are written out.
class ReadAhead {
 public:
  ReadAhead(uint64_t threads, uint64_t per_thread) : per_thread_(per_thread) {
    bytes_ = std::max<uint64_t>(1, threads * per_thread * sizeof(Pair));
    void* const mapped =
        mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    pairs_ = static_cast<Pair*>(mapped);
  }
  ~ReadAhead() { munmap(pairs_, bytes_); }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  Pair* OfThread(uint64_t thread) const { return pairs_ + thread * per_thread_; }

 private:
  uint64_t per_thread_, bytes_;
  Pair* pairs_;
};

Pair PairAt(const SortedRuns& runs, const Run& run, uint64_t k) {
  Pair pair;
  ReadRunBytes(runs, run.fd, &pair, sizeof pair, k * sizeof pair);
  return pair;
}

// The first pair of the run whose source is `source` or more.
uint64_t FirstOfSource(const SortedRuns& runs, const Run& run, uint64_t source) {
  uint64_t low = 0, high = run.pairs;
  while (low < high) {
    const uint64_t middle = low + (high - low) / 2;
    if (PairAt(runs, run, middle).first < source)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// The first source of each range, ascending, and `nodes` after the last: the
// quantiles of sources sampled evenly from every run, so that the ranges hold
// about as many pairs each.
std::vector<uint64_t> RangeStarts(const SortedRuns& runs, uint64_t nodes, uint64_t ranges) {
  std::vector<uint64_t> samples;
  for (const Run& run : runs.runs()) {
    const uint64_t taken = std::min(run.pairs, ranges * kSamplesPerRange);
    for (uint64_t j = 0; j < taken; ++j)
      samples.push_back(PairAt(runs, run, j * run.pairs / taken).first);
  }
  std::sort(samples.begin(), samples.end());
  std::vector<uint64_t> starts{0};
  for (uint64_t r = 1; r < ranges && !samples.empty(); ++r) {
    const uint64_t start = samples[r * samples.size() / ranges];
    if (start > starts.back()) starts.push_back(start);
  }
  starts.push_back(std::max<uint64_t>(nodes, starts.back()));
  return starts;
}

// The pairs [begin, end) of one run, read ahead a buffer at a time.
class RunCursor {
 public:
  RunCursor(const SortedRuns& runs, const Run& run, uint64_t begin, uint64_t end, Pair* buffer,
            uint64_t buffer_pairs)
      : runs_(&runs),
        fd_(run.fd),
        next_(begin),
        end_(end),
        buffer_(buffer),
        buffer_pairs_(buffer_pairs) {}

  // The next pair's key; false past the end.
  bool Next(uint64_t& key) {
    if (at_ == filled_) {
      if (next_ == end_) return false;
      filled_ = std::min<uint64_t>(buffer_pairs_, end_ - next_);
      ReadRunBytes(*runs_, fd_, buffer_, filled_ * sizeof(Pair), next_ * sizeof(Pair));
      next_ += filled_;
      at_ = 0;
    }
    key = KeyOf(buffer_[at_++]);
    return true;
  }

 private:
  const SortedRuns* runs_;
  int fd_;
  uint64_t next_, end_;
  Pair* buffer_;
  uint64_t buffer_pairs_;
  uint64_t at_ = 0, filled_ = 0;
};

// Merges the cursors' pairs, each distinct pair once: its target to `out`,
// a step of its source's count in `degrees`. Returns the pairs written.
uint64_t MergeRange(std::vector<RunCursor>& cursors, node_t* out, edge_t* degrees) {
  // A heap of each cursor's next key, the smallest on top.
  std::vector<std::pair<uint64_t, uint64_t>> heap;
  for (uint64_t c = 0; c < cursors.size(); ++c) {
    uint64_t key;
    if (cursors[c].Next(key)) heap.emplace_back(key, c);
  }
  const auto later = std::greater<std::pair<uint64_t, uint64_t>>();
  std::make_heap(heap.begin(), heap.end(), later);
  uint64_t written = 0;
  uint64_t previous = UINT64_MAX;  // no pair has it: its source is not below kMaxNodeId + 1
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    auto& [key, c] = heap.back();
    if (key != previous) {
      out[written++] = static_cast<node_t>(key);
      ++degrees[key >> 32];
      previous = key;
    }
    if (cursors[c].Next(key))
      std::push_heap(heap.begin(), heap.end(), later);
    else
      heap.pop_back();
  }
  return written;
}

// With SGRAPH_PAUSE_BEFORE_MERGE set (for the tests of signals), the run says
// so on standard error and waits, its runs and its targets' file made, until
// a signal ends it.
void PauseForTesting() {
  if (std::getenv("SGRAPH_PAUSE_BEFORE_MERGE") == nullptr) return;
  static const char kPaused[] = "Paused before merging the sorted runs\n";
  if (write(2, kPaused, sizeof kPaused - 1) < 0) return;
  for (;;) pause();
}

}  // namespace

RunMergedGraph::~RunMergedGraph() {
  if (mapping_ != nullptr) munmap(mapping_, mapped_bytes_);
  if (fd_ >= 0) close(fd_);
}

// Each range's targets are written first at a place as large as its pairs in
// all runs, then, with its repeats across runs gone, moved down against the
// range before it.
std::unique_ptr<RunMergedGraph> MergeRuns(const SortedRuns& runs, uint64_t nodes) {
  CheckNodeArraysFit(nodes + 1, sizeof(edge_t));
  ProgressReporter merging("Merging sorted runs");
  auto graph = std::make_unique<RunMergedGraph>();
  graph->offsets_.assign(nodes + 1, 0);
  const std::vector<Run>& list = runs.runs();
  uint64_t total = 0;
  for (const Run& run : list) total += run.pairs;
  const unsigned threads = ThreadsFor(total, grain::kScatterItems);
  const std::vector<uint64_t> starts =
      RangeStarts(runs, nodes, std::max<uint64_t>(1, threads * kRangesPerThread));
  const uint64_t ranges = starts.size() - 1;

  // first[k * (ranges + 1) + r]: the first pair of run k in range r (its pairs
  // for r == ranges).
  std::vector<uint64_t> first(list.size() * (ranges + 1));
  FirstError error;
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
  for (uint64_t i = 0; i < first.size(); ++i) {
    error.Run(i, [&] {
      const Run& run = list[i / (ranges + 1)];
      const uint64_t r = i % (ranges + 1);
      first[i] = r == 0 ? 0 : r == ranges ? run.pairs : FirstOfSource(runs, run, starts[r]);
    });
  }
  error.Rethrow();
  std::vector<uint64_t> place(ranges + 1, 0);
  for (uint64_t k = 0; k < list.size(); ++k)
    for (uint64_t r = 0; r <= ranges; ++r) place[r] += first[k * (ranges + 1) + r];

  graph->fd_ = runs.NewFile();
  node_t* targets = nullptr;
  if (total > 0) {
    graph->mapped_bytes_ = total * sizeof(node_t);
    // The blocks are taken now: a full disk is an error here, not a fault at a write.
    const int taken = posix_fallocate(graph->fd_, 0, static_cast<off_t>(graph->mapped_bytes_));
    if (taken != 0) runs.Refuse(taken);
    void* const mapped =
        mmap(nullptr, graph->mapped_bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, graph->fd_, 0);
    if (mapped == MAP_FAILED) runs.Refuse(errno);
    graph->mapping_ = mapped;
    graph->targets_ = targets = static_cast<node_t*>(mapped);
  }
  PauseForTesting();
  const uint64_t buffer_pairs = std::clamp<uint64_t>(
      MemoryToSpare() / (4 * sizeof(Pair) * threads * std::max<uint64_t>(1, list.size())),
      kFewestBufferPairs, kMostBufferPairs);
  std::vector<uint64_t> written(ranges, 0);
  edge_t* const degrees = graph->offsets_.data();
  {
    const ReadAhead read_ahead(threads, list.size() * buffer_pairs);
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
    for (uint64_t r = 0; r < ranges; ++r) {
      error.Run(r, [&] {
        Pair* const buffers = read_ahead.OfThread(static_cast<uint64_t>(omp_get_thread_num()));
        std::vector<RunCursor> cursors;
        for (uint64_t k = 0; k < list.size(); ++k) {
          const uint64_t begin = first[k * (ranges + 1) + r], end = first[k * (ranges + 1) + r + 1];
          if (begin < end)
            cursors.emplace_back(runs, list[k], begin, end, buffers + k * buffer_pairs,
                                 buffer_pairs);
        }
        written[r] = MergeRange(cursors, targets + place[r], degrees);
        merging.advance(written[r]);
      });
    }
  }
  error.Rethrow();
  uint64_t entries = 0;
  for (uint64_t r = 0; r < ranges; ++r) {
    if (entries != place[r])
      std::memmove(targets + entries, targets + place[r], written[r] * sizeof(node_t));
    entries += written[r];
  }
  OffsetsFromLengths(graph->offsets_, graph->wide_offsets_);
  return graph;
}
