#pragma once
// The lists of a graph from the sorted runs of its pairs (graph/sorted_runs.h):
// the runs merged on the threads by ranges of source node, each repeat across
// runs kept once. The offsets are in memory; the targets in a temporary file
// of the runs' folder, mapped, whose pages the system writes out and drops as
// it needs: the lists need not fit in memory beside anything else.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graph/graph.h"
#include "graph/offsets_and_targets.h"
#include "graph/sorted_runs.h"

class RunMergedGraph : public OffsetsAndTargets {
 public:
  RunMergedGraph() = default;
  ~RunMergedGraph() override;
  RunMergedGraph(const RunMergedGraph&) = delete;
  RunMergedGraph& operator=(const RunMergedGraph&) = delete;

  const RecordCounts* record_counts() const override {
    return record_counts_ ? &*record_counts_ : nullptr;
  }
  std::shared_ptr<const IdMap> id_map() const override { return id_map_; }

  std::optional<RecordCounts> record_counts_;
  std::shared_ptr<const IdMap> id_map_;

 private:
  friend std::unique_ptr<RunMergedGraph> MergeRuns(const SortedRuns& runs, uint64_t nodes);

  void* mapping_ = nullptr;  // the targets' file, mapped
  uint64_t mapped_bytes_ = 0;
  int fd_ = -1;
};

// The graph of `nodes` nodes whose lists hold, for every pair (s, t) of the
// runs, t in the list of s, each list strictly ascending; every end of a pair
// is below `nodes`. Reported as "Merging sorted runs", a step an entry.
// Refuses offsets that cannot fit in memory. The offsets are 64-bit for more
// entries than NarrowEntryLimit().
std::unique_ptr<RunMergedGraph> MergeRuns(const SortedRuns& runs, uint64_t nodes);
