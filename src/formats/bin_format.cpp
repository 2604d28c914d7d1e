// bin: tag, node count N, N + 1 offsets and the targets, raw little-endian
// words. Read by mapping the file and using its targets in place (MappedGraph).
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "flags.h"
#include "formats/compressed_check.h"
#include "formats/edge_lines.h"
#include "graph/graph.h"
#include "graph/memory_limit.h"
#include "io/mapped_file.h"
#include "io/output.h"
#include "io/progress.h"
#include "util/default_init_allocator.h"
#include "util/first_index_where.h"
#include "util/for_each_block.h"
#include "util/grains.h"

namespace {

// The widths of a node id and of an offset, 4 bytes each, one hex digit each.
constexpr uint64_t fingerprint = sizeof(node_t) << 4 | sizeof(edge_t);
constexpr uint64_t kHeaderBytes = sizeof(fingerprint) + sizeof(node_t);

// A graph whose targets are the mapped file itself and whose offsets are a
// copy of the file's, taken before they are checked. The constructor checks,
// in constant time and one parallel pass over the copy, that every list lies
// inside the file; another program writing to the file later cannot move a
// list outside it. Targets are not looked at (each user checks a target
// before indexing a per-node array with it, where it uses it).
class MappedGraph : public Graph {
 public:
  explicit MappedGraph(const std::string& filename) : file_(filename) {
    RefuseCompressedInput(file_, filename, "bin");
    const Span<uint32_t> words = file_.data<uint32_t>();
    if (file_.size() < kHeaderBytes)
      Refuse(filename, "Truncated bin file",
             std::to_string(file_.size()) + " bytes, fewer than the " +
                 std::to_string(kHeaderBytes) + " of its header");
    uint64_t tag;
    std::memcpy(&tag, file_.bytes(), sizeof tag);
    if (tag != fingerprint)
      throw std::runtime_error(
          "This binary file was created with different node/edge sizes!: fingerprint == *(size_t "
          "*)data\n" +
          filename +
          ": its first 8 bytes are not the tag of a bin file of 4-byte ids and offsets; if it is "
          "of another format, name that with -f");
    n_ = words[2];
    const uint64_t offset_words = 3 + uint64_t{n_} + 1;
    if (words.size() < offset_words)
      Refuse(filename, "Truncated bin file",
             std::to_string(n_) + " nodes need " + std::to_string(4 * offset_words) +
                 " bytes up to their last offset, the file has " + std::to_string(file_.size()));
    CopyOffsets(words.data() + 3);
    targets_ = words.data() + offset_words;
    const uint64_t entries = offsets_[n_];
    if (words.size() - offset_words < entries)
      Refuse(filename, "Truncated bin file",
             std::to_string(n_) + " nodes and " + std::to_string(entries) + " targets need " +
                 std::to_string(4 * (offset_words + entries)) + " bytes, the file has " +
                 std::to_string(file_.size()));
    if (offsets_[0] != 0)
      Refuse(filename, "Corrupt bin file",
             "the first offset is " + std::to_string(offsets_[0]) + ", not 0");
    // The first decrease, found in parallel; the message names it alone.
    const uint64_t decrease =
        1 + FirstIndexWhere(n_, [this](uint64_t i) { return offsets_[i + 1] < offsets_[i]; });
    if (decrease <= n_)
      Refuse(filename, "Corrupt bin file",
             "offset " + std::to_string(decrease) + " (" + std::to_string(offsets_[decrease]) +
                 ") is below offset " + std::to_string(decrease - 1) + " (" +
                 std::to_string(offsets_[decrease - 1]) + ")");
  }

  node_t size() const override { return n_; }
  node_t degree(uint64_t i) const override {
    CheckNode(i);
    return offsets_[i + 1] - offsets_[i];
  }
  Span<node_t> neighs(uint64_t i) const override {
    CheckNode(i);
    return Span<node_t>(targets_ + offsets_[i], offsets_[i + 1] - offsets_[i]);
  }
  Span<edge_t> offset_data() const override {
    return Span<edge_t>(offsets_.data(), offsets_.size());
  }
  Span<node_t> edge_data() const override { return Span<node_t>(targets_, offsets_[n_]); }
  uint64_t HeldBytes() const override { return offsets_.size() * sizeof(edge_t); }

 private:
  // The n + 1 offsets of the file, copied on the threads: a few bytes a node
  // beside the entries, and what every list's bounds are read from.
  void CopyOffsets(const edge_t* mapped) {
    const uint64_t count = uint64_t{n_} + 1;
    CheckNodeArraysFit(count, sizeof(edge_t));
    offsets_.resize(count);
    edge_t* const copy = offsets_.data();
    ForEachBlock(count, grain::kCheckItems, [&](uint64_t, uint64_t begin, uint64_t end) {
      std::memcpy(copy + begin, mapped + begin, (end - begin) * sizeof(edge_t));
    });
  }

  [[noreturn]] static void Refuse(const std::string& filename, const std::string& what,
                                  const std::string& detail) {
    throw std::runtime_error(what + " " + filename + ": " + detail);
  }

  MemoryMappedFile file_;
  node_t n_ = 0;
  std::vector<edge_t, DefaultInitAllocator<edge_t>> offsets_;
  const node_t* targets_ = nullptr;
};

// What to do when a sub-command needs both directions of every edge: read an
// el file that convert writes from the bin file (a new name, so that no file
// is replaced).
std::string BothDirectionsAdvice() {
  const std::string start =
      ": a bin file holds each edge once, in the list of one end, and this sub-command needs it "
      "in both; give it the text file the graph was made from";
  if (flags::input_file.empty()) return "standard input" + start;
  return flags::input_file + start + ", or the el file convert writes from it (sgraph -i " +
         flags::input_file + " -o " + flags::input_file + ".el convert)";
}

std::unique_ptr<Graph> ReadBIN(int options) {
  if (options & GraphReadOptions::BIDIRECTIONAL)
    throw std::runtime_error(
        "Reading bidirectional graphs in BIN format is not supported.: !(options & "
        "GraphReadOptions::BIDIRECTIONAL)\n" +
        BothDirectionsAdvice());
  if (flags::input_file.empty())
    throw std::runtime_error(
        "Reading from stdin in BIN format is not supported.: !flags::input_file.empty()\n"
        "standard input: a bin file is read in place, from a file with a name; give it with -i");
  ProgressReporter progress("Reading data");
  return std::make_unique<MappedGraph>(flags::input_file);
}

void WriteBIN(const Graph* graph) {
  CheckTargetsInRange(*graph);
  ChangeOutputFile output(flags::output_file);
  ProgressReporter progress("Writing output");
  const node_t n = graph->size();
  writeBytes(&fingerprint, sizeof fingerprint);
  writeBytes(&n, sizeof n);
  progress.tick();
  const Span<edge_t> offsets = graph->offset_data();
  writeBytes(offsets.data(), offsets.size() * sizeof(edge_t));
  progress.tick();
  const Span<node_t> targets = graph->edge_data();
  writeBytes(targets.data(), targets.size() * sizeof(node_t));
  progress.tick();
  output.Close();
}

GraphRegisterFormat register_bin("bin", ReadBIN, WriteBIN);

}  // namespace
