#pragma once
// The pipeline shared by the pair-list readers: the records of the input
// through the reading engine (records/read_records.h) and the record rule
// (self-loops dropped, each edge oriented from its smaller end or stored both
// ways), then the graph built from the pairs (graph/build_from_pairs.h).
#include <cstdint>
#include <memory>
#include <optional>

#include "graph/build_from_pairs.h"
#include "graph/pair_buffer.h"
#include "graph/sorted_runs.h"
#include "io/input.h"
#include "io/progress.h"
#include "records/name_table.h"
#include "records/read_records.h"
#include "records/record_sink.h"

// At most `records`, and no more records than the rest of the input can hold
// (every record takes at least 4 bytes, "1 2\n"); a modest number when the
// input size is unknown (a pipe, compressed input). Header counts only size
// reservations, so a list that needs more simply grows.
uint64_t CapByInputSize(const GraphInput& input, uint64_t records);

class EdgeListBuilder {
 public:
  // Starts the "Reading edges" reporter.
  explicit EdgeListBuilder(int options);

  // Room for this many records; callers cap header counts by what the input
  // can hold.
  void Reserve(uint64_t records);

  // The record rule for one record, in file order; ids up to kMaxNodeId.
  void Add(uint64_t u, uint64_t v) { OrderedSink(rule_, pairs_, *reading_, tally_)(u, v); }

  // The same rule on the rest of the input, read through `syntax`
  // (records/syntax.h) by ReadRecords (chunk_bytes as there).
  template <typename Syntax>
  void AddRecords(GraphInput& input, const Syntax& syntax, uint64_t chunk_bytes = 0) {
    tally_.Add(ReadRecords(input, syntax, rule_, pairs_, *reading_, chunk_bytes));
  }

  // AddRecords of the number stream of `width` numbers a record
  // (records/number_syntax.h), as the phase "reading edges".
  void AddTextRecords(GraphInput& input, int width, uint64_t chunk_bytes = 0);

  // The records of el or tsv input (`width` fields) by the global options: the
  // number stream, or the line rule with --lines, --header (its first line
  // that is not blank or a comment skipped) or --names (records/name_syntax.h);
  // with --compact or --names, Build() numbers the nodes as those say.
  void AddPairListRecords(GraphInput& input, int width, uint64_t chunk_bytes = 0);

  // The graph gets exactly this many nodes (a count that a header gives)
  // instead of the largest id + 1; every id added must be below it.
  void SetNodeCount(uint64_t nodes) { nodes_ = nodes; }

  // Prints the final "Reading edges" line; Build() does it when not done yet.
  void EndReading();

  // Cleans the pairs ("Cleaning adj lists": sorted, repeats dropped) and
  // builds the graph, with the progress phases of the construction from pairs
  // and the counts of the records it was built from; with --compact or
  // --names it carries the original ids or names (graph/id_map.h), and with
  // --save-ids they are written to that file. Read with RUNS_ON_DISK, a graph
  // whose pairs went to sorted runs, or whose lists do not fit in memory
  // beside them, is merged from the runs ("Sorting edges into runs" and
  // "Merging sorted runs" before the cleaning): the same graph.
  std::unique_ptr<Graph> Build();

 private:
  // The lists from sorted runs of the pairs (graph/run_merge.h).
  std::unique_ptr<Graph> BuildFromRuns();
  // Whether Build() takes the runs: the pairs were spilled, or the lists do
  // not fit in memory while the lists of no entries would.
  bool TakesRuns() const;
  // The record counts, the ids and --save-ids for the graph built.
  template <typename BuiltGraph>
  std::unique_ptr<Graph> Finish(std::unique_ptr<BuiltGraph> graph,
                                std::shared_ptr<const IdMap> ids) const;

  bool bidirectional_;
  RecordRule rule_;
  RecordTally tally_;  // the node count is its max_id + 1 unless nodes_ says
  std::optional<uint64_t> nodes_;
  uint64_t kept_ = 0;  // the records kept, counted when the reading ends
  PairBuffer pairs_;
  std::optional<ProgressReporter> reading_;
  bool compact_ = false;
  std::optional<NameTable> names_;
  std::optional<SortedRuns> runs_;  // with RUNS_ON_DISK: where a full pair list goes
};
