// mtx: a Matrix Market coordinate file. The banner, comment lines, the size
// line "rows columns entries", then one entry "i j [values]" a line, 1-based;
// read as an undirected graph of `rows` nodes, whatever the field and the
// symmetry. A mapped input is parsed in chunks of lines on every thread, other
// input line by line as it is read or decompressed. Written as a pattern
// symmetric matrix: the lower triangle, one line per edge, larger id first.
#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "flags.h"
#include "formats/edge_lines.h"
#include "formats/edge_list.h"
#include "formats/list_chunks.h"
#include "formats/mtx_lines.h"
#include "formats/text_chunks.h"
#include "io/input.h"
#include "io/input_blocks.h"
#include "io/ordered_output.h"
#include "io/output.h"
#include "io/text_lines.h"
#include "util/first_error.h"

namespace {

using Pair = PairBuffer::Pair;

std::string InputName() { return flags::input_file.empty() ? "standard input" : flags::input_file; }

// The entry lines in input order, counted against the size line.
class EntrySequence {
 public:
  EntrySequence(const MtxSize& size, const std::string& name, uint64_t seen = 0)
      : size_(size), name_(name), seen_(seen) {}

  // keep(i, j) for an entry that is not on the diagonal, 0-based.
  template <typename Keep>
  void Take(const unsigned char* begin, const unsigned char* end, uint64_t line, Keep&& keep) {
    if (IsMtxCommentOrBlank(begin, end)) return;
    if (seen_ == size_.entries)
      throw std::runtime_error("line " + std::to_string(line) + " of " + name_ +
                               ": more entries than the " + std::to_string(size_.entries) +
                               " of the size line");
    uint64_t i, j;
    ParseMtxEntry(begin, end, line, size_.rows, name_, i, j);
    ++seen_;
    if (i != j) keep(i, j);
  }

  void CheckAllSeen() const {
    if (seen_ < size_.entries)
      throw std::runtime_error(name_ + " ends after " + std::to_string(seen_) + " of the " +
                               std::to_string(size_.entries) + " entries of its size line");
  }

 private:
  const MtxSize& size_;
  const std::string& name_;
  uint64_t seen_;
};

// What the entry lines of one chunk of a mapped input gave: its entries and
// kept pairs up to its first error, if any, and their largest id.
struct ChunkEntries {
  uint64_t entries = 0;
  uint64_t kept = 0;
  uint64_t max_id = 0;
  bool failed = true;  // cleared when the chunk's lines are all read
};

// The entry lines of a mapped input, `first_line` being the number of the
// first. Every chunk of lines is parsed on its own, its pairs put at the
// slots of its lines; then the chunks are taken in order, as a sequential
// reader would, to find the first error, to count the entries against the
// size line and to advance the progress. Returns the largest id kept.
uint64_t ReadMappedEntries(Span<unsigned char> bytes, uint64_t first_line, const MtxSize& size,
                           const std::string& name, PairBuffer& pairs, ProgressReporter& progress) {
  const unsigned char* data = bytes.data();
  const std::vector<uint64_t> bounds = SplitAtLineFeeds(data, bytes.size(), kTextChunkBytes);
  const uint64_t chunks = bounds.size() - 1;
  std::vector<uint64_t> starts(chunks + 1, 0);  // of each chunk's lines, counted first
#pragma omp parallel for schedule(dynamic, 1)
  for (uint64_t c = 0; c < chunks; ++c)
    starts[c + 1] = CountLines(data + bounds[c], bounds[c + 1] - bounds[c]);
  for (uint64_t c = 0; c < chunks; ++c) starts[c + 1] += starts[c];

  const uint64_t first = pairs.size();
  Pair* out = pairs.append_uninitialized(starts[chunks]);
  std::vector<ChunkEntries> results(chunks);
  FirstError error;
#pragma omp parallel for schedule(dynamic, 1)
  for (uint64_t c = 0; c < chunks; ++c) {
    ChunkEntries result;  // this thread's own: neighbouring results share cache lines
    error.Run(c, [&] {
      Pair* range = out + starts[c];
      uint64_t line = first_line + starts[c];
      ForEachLine(data + bounds[c], data + bounds[c + 1],
                  [&](const unsigned char* begin, const unsigned char* end) {
                    const uint64_t here = line++;
                    if (IsMtxCommentOrBlank(begin, end)) return true;
                    uint64_t i, j;
                    ParseMtxEntry(begin, end, here, size.rows, name, i, j);
                    ++result.entries;
                    if (i == j) return true;
                    range[result.kept++] = Pair{static_cast<node_t>(std::min(i, j)),
                                                static_cast<node_t>(std::max(i, j))};
                    result.max_id = std::max(result.max_id, std::max(i, j));
                    return true;
                  });
      result.failed = false;
    });
    ReleaseInputPages(Piece(bytes, bounds[c], bounds[c + 1]));
    results[c] = result;
  }

  uint64_t seen = 0, max_id = 0;
  std::vector<uint64_t> kept;
  for (uint64_t c = 0; c < chunks; ++c) {
    const ChunkEntries& result = results[c];
    if (seen + result.entries + (result.failed ? 1 : 0) > size.entries) {
      // The entry past the size line's count is in this chunk: read it again
      // in order up to that entry, which is refused.
      EntrySequence sequence(size, name, seen);
      uint64_t line = first_line + starts[c];
      ForEachLine(data + bounds[c], data + bounds[c + 1],
                  [&](const unsigned char* begin, const unsigned char* end) {
                    sequence.Take(begin, end, line++, [&](uint64_t, uint64_t) { progress.tick(); });
                    return true;
                  });
    }
    progress.advance(result.kept);
    if (result.failed) error.Rethrow();  // no chunk before it failed
    seen += result.entries;
    max_id = std::max(max_id, result.max_id);
    kept.push_back(result.kept);
  }
  EntrySequence(size, name, seen).CheckAllSeen();
  pairs.truncate(first + CloseChunkGaps(out, starts, kept));
  return max_id;
}

// A mapped input: the header line by line, then the entry lines in chunks.
std::unique_ptr<Graph> ReadMappedMTX(int options, const std::string& name) {
  const Span<unsigned char> bytes = TakeBufferedInput();
  const unsigned char* data = bytes.data();
  MtxHeader header(name);
  uint64_t at = 0;
  bool complete = false;
  while (!complete && at < bytes.size()) {
    const void* feed = std::memchr(data + at, '\n', bytes.size() - at);
    const uint64_t line_end =
        feed ? static_cast<uint64_t>(static_cast<const unsigned char*>(feed) - data) : bytes.size();
    complete = header.Take(data + at, data + std::min(line_end, at + kLineViewBytes));
    at = std::min<uint64_t>(line_end + 1, bytes.size());
  }
  header.CheckComplete();
  EdgeListBuilder builder(options);
  builder.SetNodeCount(header.size().rows);
  builder.AddParsedRecords([&](PairBuffer& pairs, ProgressReporter& progress) {
    return ReadMappedEntries(Piece(bytes, at, bytes.size()), header.lines() + 1, header.size(),
                             name, pairs, progress);
  });
  ReleaseInputMapping();
  return builder.Build();
}

// Other input: every line in order as the blocks come.
std::unique_ptr<Graph> ReadStreamedMTX(int options, const std::string& name) {
  MtxHeader header(name);
  std::optional<EdgeListBuilder> builder;
  std::optional<EntrySequence> entries;
  uint64_t line = 0;
  const auto on_line = [&](const unsigned char* begin, const unsigned char* end) {
    ++line;
    if (entries) {
      entries->Take(begin, end, line, [&](uint64_t i, uint64_t j) { builder->Add(i, j); });
    } else if (header.Take(begin, end)) {
      builder.emplace(options);
      builder->SetNodeCount(header.size().rows);
      builder->Reserve(CapByInputSize(header.size().entries));
      entries.emplace(header.size(), name);
    }
    return true;
  };
  StreamLines lines;
  ScanInputBlocks(
      [&](Span<unsigned char> block) { return lines.Feed(block.begin(), block.end(), on_line); });
  lines.Finish(on_line);
  header.CheckComplete();
  entries->CheckAllSeen();
  return builder->Build();
}

std::unique_ptr<Graph> ReadMTX(int options) {
  auto input = SetupGraphInput();
  const std::string name = InputName();
  return InputIsMapped() ? ReadMappedMTX(options, name) : ReadStreamedMTX(options, name);
}

// Every edge once as "larger smaller\n", 1-based, in the order of the
// lists; chunks formatted on every thread and written in order.
void WriteMTX(const Graph* graph) {
  CheckTargetsInRange(*graph);
  ChangeOutputFile output(flags::output_file);
  const uint64_t n = graph->size();
  const uint64_t edges = CountEdgesOnce(*graph);
  write(std::string("%%MatrixMarket matrix coordinate pattern symmetric\n"));
  write(n, ' ', n, ' ', edges, '\n');
  ProgressReporter progress("Outputting edges");
  const ListChunks chunks(*graph, kChunkTextBytes / kLongestEdgeLine);
  WriteChunksInOrder(chunks.count(), kChunkTextBytes, 1, progress,
                     [&](uint64_t c, TextBuffer& text) {
                       uint64_t lines = 0;
                       chunks.ForEachEdgeOnce(c, [&](uint64_t i, node_t v) {
                         text.Append(uint64_t{v} + 1);
                         text.Append(' ');
                         text.Append(i + 1);
                         text.Append('\n');
                         ++lines;
                       });
                       return lines;
                     });
  output.Close();
}

GraphRegisterFormat register_mtx("mtx", ReadMTX, WriteMTX);

}  // namespace
