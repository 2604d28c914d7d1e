/*
 * Collects the records of a pair list and builds the graph from them. Records pass through one
 * rule into a pair buffer while a tally keeps the largest id and the self-loops; the builder then
 * either sorts the pairs in memory or merges runs from disk, and both ways end in the same
 * finishing step. Options and node count must be set before the build, and no record can be added
 * once reading has ended.
 */
#include "formats/edge_list.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "flags.h"
#include "formats/edge_lines.h"
#include "graph/compact_ids.h"
#include "graph/id_map.h"
#include "graph/node_checks.h"
#include "graph/run_merge.h"
#include "io/input.h"
#include "records/header_line.h"
#include "records/line_syntax.h"
#include "records/name_syntax.h"
#include "records/number_syntax.h"
#include "util/phase.h"

uint64_t CapByInputSize(const GraphInput& input, uint64_t records) {
  constexpr uint64_t kRecordsOfUnknownInput = uint64_t{1} << 20;
  const uint64_t bound = input.SizeBound();
  // The last record may lack its line end: 4n - 1 bytes hold n records.
  const uint64_t most = bound == 0 ? kRecordsOfUnknownInput : (bound + 1) / 4;
  // A header that states 1000 records before 7 bytes of input gets (7 + 1) / 4 = 2.
  return std::min(records, most);
}

namespace {

// --temp-dir, else TMPDIR, else the output's folder (the working folder for
// standard output).
std::string RunsFolder() {
  if (!flags::temp_dir.empty()) return flags::temp_dir;
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') return tmpdir;
  const size_t slash = flags::output_file.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/out" the text before the slash is empty, so the root is named outright.
  return slash == 0 ? "/" : flags::output_file.substr(0, slash);
}

}  // namespace

EdgeListBuilder::EdgeListBuilder(int options)
    : bidirectional_((options & GraphReadOptions::BIDIRECTIONAL) != 0),
      rule_{kMaxNodeId + 1, [](uint64_t id) { ThrowNodeIdTooLarge(id); }} {
  reading_.emplace("Reading edges");
  // The ids of --compact and --names are numbered over all the pairs at once,
  // so their pairs stay in memory.
  if ((options & GraphReadOptions::RUNS_ON_DISK) != 0 && !bidirectional_ && !flags::compact &&
      !flags::names) {
    runs_.emplace(RunsFolder());
    pairs_.SpillInto(&*runs_);
  }
}

void EdgeListBuilder::Reserve(uint64_t records) { pairs_.reserve_stated(records); }

void EdgeListBuilder::AddTextRecords(GraphInput& input, int width, uint64_t chunk_bytes) {
  const ScopedPhase phase("reading edges");
  AddRecords(input, NumberSyntax(width), chunk_bytes);
}

void EdgeListBuilder::AddPairListRecords(GraphInput& input, int width, uint64_t chunk_bytes) {
  compact_ = flags::compact && !flags::names;  // names are numbered already
  // Set before any record is read, because the rule decides whether a self-loop's pair is stored
  // for the numbering in Build().
  rule_.keep_self_loops = compact_;
  if (!flags::LineMode()) {
    AddTextRecords(input, width, chunk_bytes);
    return;
  }
  const uint64_t header_lines = flags::header ? SkipHeaderLine(input) : 0;
  if (flags::names) {
    // The table must exist before the syntax is made, which fills it while reading; Build() takes
    // the ids from it.
    names_.emplace();
    AddRecords(input, NameSyntax(width, *names_, header_lines, input.name()), chunk_bytes);
  } else {
    AddRecords(input, LineSyntax(width, input.name(), header_lines), chunk_bytes);
  }
}

void EdgeListBuilder::EndReading() {
  // Build() calls this again after a caller has done so; the second call must leave kept_ alone.
  if (!reading_) return;
  // The count lives in the reporter, so it is taken before the reset destroys it.
  kept_ = reading_->count();
  reading_.reset();
}

bool EdgeListBuilder::TakesRuns() const {
  if (!runs_) return false;
  // Spilled pairs are no longer in pairs_, so the in-memory way would lose them.
  if (!runs_->empty()) return true;
  const uint64_t nodes = nodes_ ? *nodes_ : tally_.max_id + 1;
  // Lists held up by their node arrays, not by their entries, would not fit
  // beside the runs either.
  return !ListsFitInMemory(pairs_.size(), bidirectional_, nodes) &&
         ListsFitInMemory(0, bidirectional_, nodes);
}

std::unique_ptr<Graph> EdgeListBuilder::Build() {
  EndReading();
  if (TakesRuns()) return BuildFromRuns();
  std::shared_ptr<const IdMap> ids;
  if (names_) {
    ids = names_->TakeIdMap();
    names_.reset();
  } else if (compact_) {
    // An id seen only in a self-loop can exceed those of the edges: with max_id 2 and max_loop 9,
    // the numbering must cover 9.
    const uint64_t largest = std::max(tally_.max_id, tally_.max_loop);
    ids = std::make_shared<const IdMap>(
        IdMap::OfNumbers(CompactIds(pairs_, largest, tally_.loops_stored != 0)));
  }
  // Numbered ids run from 0 without gaps, so the map's size replaces any count set earlier.
  if (ids) nodes_ = ids->size();
  std::unique_ptr<InMemoryGraph> graph =
      nodes_ ? BuildGraphOfNodes(pairs_, bidirectional_, *nodes_, "Cleaning adj lists")
             : BuildGraphFromPairs(pairs_, bidirectional_, tally_.max_id, "Cleaning adj lists");
  return Finish(std::move(graph), ids);
}

std::unique_ptr<Graph> EdgeListBuilder::BuildFromRuns() {
  const uint64_t nodes = nodes_ ? *nodes_ : tally_.max_id + 1;
  {
    const ScopedPhase phase("sorting edges into runs");
    ProgressReporter sorting("Sorting edges into runs");
    // Adds what is still in the buffer as the last run; clearing it then makes room for the merge.
    runs_->Add(pairs_);
    pairs_.clear();
    sorting.advance(kept_);
  }
  const ScopedPhase phase("merging sorted runs");
  std::unique_ptr<RunMergedGraph> graph = MergeRuns(*runs_, nodes);
  {
    ProgressReporter cleaning("Cleaning adj lists");
    // No work is left for this phase here: the ticks only report it.
    cleaning.tick();
    cleaning.tick();
  }
  ReportConstruction(graph->edges(), nodes);
  // No id map: the constructor sets up runs only without --compact and --names.
  return Finish(std::move(graph), nullptr);
}

template <typename BuiltGraph>
std::unique_ptr<Graph> EdgeListBuilder::Finish(std::unique_ptr<BuiltGraph> graph,
                                               std::shared_ptr<const IdMap> ids) const {
  const uint64_t self_loops = tally_.self_loops;
  // Counted by the reading progress: the pair list may have been compacted.
  const uint64_t edges = bidirectional_ ? graph->edges() / 2 : graph->edges();
  // Records "1 2", "2 1" and "3 3" give kept_ 2, one self-loop and one edge, hence 3 records, 1
  // self-loop and 2 - 1 = 1 repeat.
  graph->record_counts_ = RecordCounts{kept_ + self_loops, self_loops, kept_ - edges};
  graph->id_map_ = ids;
  if (!flags::save_ids.empty()) WriteIdLines(flags::save_ids, graph->size(), ids.get());
  return graph;
}
