#pragma once
// The grains of the parallel steps, in one place: how many items a thread
// must have before a step starts another thread (ThreadsFor), or how many
// items one block of a step's loop takes. Each trades the wake-up and the
// idle spin of a team (a few microseconds, and on a busy machine the time of
// the thread doing the work) against the items it shares. They change speed
// only, never a result.
#include <cstdint>

namespace grain {

// A counting scatter's keys a thread (radix passes, the bucket scatter and
// the bucket sorts of the graph building), and the pairs a thread of the pair
// list's compaction sorts: fewer do not pay for the second
// histogram pass and the barrier between the passes.
constexpr uint64_t kScatterItems = uint64_t{1} << 16;
// The entries a thread of the degree count reads, and the ids a thread of the
// numbering by degree writes before and after its sort: one cheap step an item.
constexpr uint64_t kDegreeItems = uint64_t{1} << 15;
// The pages a thread of ReleasePagesInParallel gives back (16 MiB of 4 KiB
// pages): fewer are freed faster on one thread than a team wakes up.
constexpr uint64_t kReleasedPages = uint64_t{1} << 12;
// The values a thread of ExclusiveScan adds, twice over.
constexpr uint64_t kScanItems = uint64_t{1} << 16;
// The items a block of FirstIndexWhere tests: small enough that a hit stops
// the blocks after it soon, large enough that handing out blocks costs nothing.
constexpr uint64_t kSearchBlock = uint64_t{1} << 14;
// The items a thread of a plain check or count over an array takes (the
// range checks, the colour count).
constexpr uint64_t kCheckItems = uint64_t{1} << 15;
// A peeling round's work a thread (its nodes and their entries), and the nodes
// a thread of the peeling's scans: the rounds and scans of the core numbers
// come by the thousand, most of them small, and a parallel one costs its
// team's wake-up and, after it, the time its idle threads spin waiting for the
// next one, which on a busy machine is taken from the thread doing the work.
constexpr uint64_t kPeelingWork = uint64_t{1} << 17;
// The work queued at a level of the core numbers' peel (nodes and their
// entries) from which the team removes the rest of the level together: one
// thread does less alone sooner than the team wakes, and a level that stays
// below it costs no parallel region.
constexpr uint64_t kSharedLevelWork = uint64_t{1} << 16;
// Queued nodes of one dynamic block of a round: their lists run from one
// entry to millions.
constexpr uint64_t kRoundNodes = 16;
// Queued nodes that a thread of the core numbers' peel takes at a time from
// the shared queue, for the same reason; each take is an atomic step on the
// cursor that the team shares.
constexpr uint64_t kTakenNodes = 8;
// The current degree from which the steps of the core numbers' peel on a node
// wait in a thread's table (analysis/step_tally.h): the lines of the many
// nodes below it are fought over by few threads, and a plain atomic step
// costs less than the table.
constexpr uint64_t kTabledDegree = 256;
// Entries of one block of the drawing's record building and its survey.
constexpr uint64_t kRecordEntries = uint64_t{1} << 16;
// Nodes of one block of the layout's position and bound passes.
constexpr uint64_t kLayoutNodes = uint64_t{1} << 14;
// Items of the drawing passes (nodes, edges) below which one thread draws.
constexpr uint64_t kDrawItems = uint64_t{1} << 12;
// Items of a drawing pass sorted into the bands of rows at a time: the lists
// of the bands take 4 B for each band an item reaches (a line across the
// picture reaches most), and each window costs four passes of the team.
constexpr uint64_t kDrawWindow = uint64_t{1} << 19;
// Nodes of one block of the graph summary's degree counts.
constexpr uint64_t kSummaryNodes = 4096;
// Nodes of one dynamic block of the loops over lists, whose lengths vary too
// much for static slices: the degree counts, the triangle counts' survey and
// the passes of the induced subgraph.
constexpr uint64_t kListNodes = 1024;
constexpr uint64_t kSurveyNodes = 4096;
// Entries of one range of the relabelling: each range starts with a binary
// search for its first node and reports its own count of entries done.
constexpr uint64_t kRelabelEntries = uint64_t{1} << 16;
// Names or pairs of one block of the numbering of --names by first
// appearance once the chunks are parsed: a lookup or two an item.
constexpr uint64_t kRenumberItems = uint64_t{1} << 16;
// Nodes of one block of the components' passes over nodes (the sampled links,
// the flattening, the size counts), and entries of one block of the linking of
// the rest: a random access or two an item.
constexpr uint64_t kComponentNodes = uint64_t{1} << 14;
constexpr uint64_t kComponentEntries = uint64_t{1} << 16;
// Chunks a thread of a loop of uneven chunks (buckets, ranges of list
// entries), handed out dynamically: enough that no thread waits long on the
// last one.
constexpr uint64_t kChunksPerThread = 64;

}  // namespace grain
