#pragma once
// The pipeline shared by the pair-list readers: the record rule (self-loops
// dropped, each edge oriented from its smaller end or stored both ways), then
// the graph built from the pairs (graph/build_from_pairs.h).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "graph/build_from_pairs.h"
#include "graph/node_checks.h"
#include "graph/pair_buffer.h"
#include "io/progress.h"

// At most `records`, and no more records than the rest of the input can hold
// (every record takes at least 4 bytes, "1 2\n"); a modest number when the
// input size is unknown (a pipe, compressed input). Header counts only size
// reservations, so a list that needs more simply grows.
uint64_t CapByInputSize(uint64_t records);

// How the edge records of a text input are read: `width` numbers a record
// (2, or 3 with a weight that is ignored), the first two its ends, each of
// which must be below id_bound; refuse(id) throws the reader's message for one
// that is not.
struct EdgeRecordRule {
  int width;
  uint64_t id_bound;
  std::function<void(uint64_t)> refuse;
};

// The rest of the input as edge records, by the loop of nextInt() calls that
// stops when either end is kEndOfInput (the end of the input, or a number
// equal to it): both ends of a record checked in input order, self-loops
// dropped, one pair (smaller, larger) appended and one progress step a kept
// record. Returns the largest end of a kept record (0 for none). A mapped
// input is parsed in chunks of about chunk_bytes (0: kTextChunkBytes), on all
// threads, or in order without counting its numbers first at one thread or
// when it is a single chunk;
// other input is parsed while the next block is read or inflated. The pairs,
// errors and progress lines are those of the sequential loop; only the order
// of the pairs may differ. The self-loops dropped are added to *self_loops
// when it is given.
constexpr uint64_t kTextChunkBytes = uint64_t{1} << 20;
uint64_t ReadTextEdges(const EdgeRecordRule& rule, PairBuffer& pairs, ProgressReporter& progress,
                       uint64_t chunk_bytes = 0, uint64_t* self_loops = nullptr);

class EdgeListBuilder {
 public:
  // Starts the "Reading edges" reporter.
  explicit EdgeListBuilder(int options);

  // Room for this many records; callers cap header counts by what the input
  // can hold.
  void Reserve(uint64_t records);

  // The record rule for one record, in file order.
  void Add(uint64_t u, uint64_t v) {
    CheckNodeId(u);
    CheckNodeId(v);
    if (u == v) {
      ++self_loops_;
      return;
    }
    if (u > max_id_) max_id_ = u;
    if (v > max_id_) max_id_ = v;
    const node_t a = static_cast<node_t>(u);
    const node_t b = static_cast<node_t>(v);
    // One pair a record: with BIDIRECTIONAL it stands for both directions.
    pairs_.push_back(a < b ? a : b, a < b ? b : a);
    reading_->tick();
  }

  // The same rule on the rest of the input, read as records of `width`
  // numbers by ReadTextEdges (chunk_bytes as there).
  void AddTextRecords(int width, uint64_t chunk_bytes = 0);

  // The same rule on the rest of the input read by the line rule of --lines
  // (formats/line_records.h), records of `width` fields, by ReadTextLines.
  void AddTextLines(int width, uint64_t chunk_bytes = 0);

  // Records that the caller parses itself: read(pairs, progress) appends each
  // kept record as one pair (smaller, larger) with one progress step, and
  // returns the largest id kept (0 for none).
  template <typename Read>
  void AddParsedRecords(Read&& read) {
    max_id_ = std::max<uint64_t>(max_id_, read(pairs_, *reading_));
  }

  // The graph gets exactly this many nodes (a count that a header gives)
  // instead of the largest id + 1; every id added must be below it.
  void SetNodeCount(uint64_t nodes) { nodes_ = nodes; }

  // Prints the final "Reading edges" line; Build() does it when not done yet.
  void EndReading();

  // Cleans the pairs ("Cleaning adj lists": sorted, repeats dropped) and
  // builds the graph, with the progress phases of the construction from pairs
  // and the counts of the records it was built from.
  std::unique_ptr<Graph> Build();

 private:
  bool bidirectional_;
  uint64_t max_id_ = 0;  // the node count is max_id_ + 1 unless nodes_ says
  std::optional<uint64_t> nodes_;
  uint64_t self_loops_ = 0;
  uint64_t kept_ = 0;  // the records kept, counted when the reading ends
  PairBuffer pairs_;
  std::optional<ProgressReporter> reading_;
};
