#include "formats/csr_layout.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "flags.h"
#include "formats/compressed_check.h"
#include "formats/edge_lines.h"
#include "graph/memory_limit.h"
#include "graph/offsets_and_targets.h"
#include "io/mapped_file.h"
#include "io/output.h"
#include "io/progress.h"
#include "util/first_index_where.h"
#include "util/for_each_block.h"
#include "util/grains.h"

namespace {

constexpr uint64_t kHeaderBytes = sizeof(uint64_t) + sizeof(node_t);
constexpr CsrLayout kLayouts[] = {kBinLayout, kBin64Layout, kSymLayout};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// "This binary file was created with different node/edge sizes!", then which
// format the tag is of, when it is one of these.
[[noreturn]] void RefuseTag(const std::string& filename, const CsrLayout& layout, uint64_t tag) {
  std::string why = ": its first 8 bytes are not the tag of a " + std::string(layout.name) +
                    " file " + layout.contents + "; if it is of another format, name that with -f";
  for (const CsrLayout& other : kLayouts)
    if (other.tag == tag)
      why = ": its first 8 bytes are the tag of a " + std::string(other.name) + " file, not of a " +
            layout.name + " file; read it with -f " + other.name;
  throw std::runtime_error(
      "This binary file was created with different node/edge sizes!: fingerprint == *(size_t "
      "*)data\n" +
      filename + why);
}

// A graph whose targets are the mapped file itself and whose offsets are a
// copy of the file's, taken before they are checked. The constructor checks,
// in constant time and one parallel pass over the copy, that every list lies
// inside the file; another program writing to the file later cannot move a
// list outside it.
class MappedGraph : public OffsetsAndTargets {
 public:
  MappedGraph(const std::string& filename, const CsrLayout& layout)
      : file_(filename), filename_(filename), layout_(layout) {
    RefuseCompressedInput(file_, filename, layout.name);
    file_.data<uint32_t>();  // refuses a file that is no whole number of 4-byte words
    if (file_.size() < kHeaderBytes)
      Refuse("Truncated", std::to_string(file_.size()) + " bytes, fewer than the " +
                              std::to_string(kHeaderBytes) + " of its header");
    uint64_t tag;
    std::memcpy(&tag, file_.bytes(), sizeof tag);
    if (tag != layout.tag) RefuseTag(filename, layout, tag);
    std::memcpy(&n_, file_.bytes() + sizeof tag, sizeof n_);
    const uint64_t offsets_end = kHeaderBytes + uint64_t{layout.offset_bytes} * (uint64_t{n_} + 1);
    if (file_.size() < offsets_end)
      Refuse("Truncated", std::to_string(n_) + " nodes need " + std::to_string(offsets_end) +
                              " bytes up to their last offset, the file has " +
                              std::to_string(file_.size()));
    CopyOffsets();
    targets_ = reinterpret_cast<const node_t*>(file_.bytes() + offsets_end);
    const uint64_t entries = Offset(n_);
    if ((file_.size() - offsets_end) / sizeof(node_t) < entries)
      Refuse("Truncated", std::to_string(n_) + " nodes and " + std::to_string(entries) +
                              " targets need " +
                              std::to_string(offsets_end + sizeof(node_t) * entries) +
                              " bytes, the file has " + std::to_string(file_.size()));
    if (Offset(0) != 0)
      Refuse("Corrupt", "the first offset is " + std::to_string(Offset(0)) + ", not 0");
    // The first decrease, found in parallel; the message names it alone.
    const uint64_t decrease =
        1 + FirstIndexWhere(n_, [this](uint64_t i) { return Offset(i + 1) < Offset(i); });
    if (decrease <= n_)
      Refuse("Corrupt", "offset " + std::to_string(decrease) + " (" +
                            std::to_string(Offset(decrease)) + ") is below offset " +
                            std::to_string(decrease - 1) + " (" +
                            std::to_string(Offset(decrease - 1)) + ")");
  }

 private:
  // The file's offset i, read once.
  uint64_t FileOffset(uint64_t i) const {
    const uint8_t* at = file_.bytes() + kHeaderBytes + i * layout_.offset_bytes;
    if (layout_.offset_bytes == sizeof(uint32_t)) {
      uint32_t offset;
      std::memcpy(&offset, at, sizeof offset);
      return offset;
    }
    uint64_t offset;
    std::memcpy(&offset, at, sizeof offset);
    return offset;
  }

  // The n + 1 offsets of the file, copied on the threads: a few bytes a node
  // beside the entries, and what every list's bounds are read from. They stay
  // 32-bit while the entries fit them (NarrowEntryLimit()), 64-bit ones then
  // narrowed; beyond, the copy is 64-bit.
  void CopyOffsets() {
    const uint64_t count = uint64_t{n_} + 1;
    const uint64_t last = FileOffset(n_);
    if (layout_.offset_bytes == sizeof(uint64_t) && last > NarrowEntryLimit()) {
      CheckNodeArraysFit(count, sizeof(uint64_t));
      wide_offsets_.resize(count);
      uint64_t* const copy = wide_offsets_.data();
      ForEachBlock(count, grain::kCheckItems, [&](uint64_t, uint64_t begin, uint64_t end) {
        std::memcpy(copy + begin, file_.bytes() + kHeaderBytes + begin * sizeof(uint64_t),
                    (end - begin) * sizeof(uint64_t));
      });
      return;
    }
    CheckNodeArraysFit(count, sizeof(edge_t));
    offsets_.resize(count);
    edge_t* const copy = offsets_.data();
    std::atomic<uint64_t> first_wide{count};
    ForEachBlock(count, grain::kCheckItems, [&](uint64_t, uint64_t begin, uint64_t end) {
      if (layout_.offset_bytes == sizeof(edge_t)) {
        std::memcpy(copy + begin, file_.bytes() + kHeaderBytes + begin * sizeof(edge_t),
                    (end - begin) * sizeof(edge_t));
        return;
      }
      for (uint64_t i = begin; i < end; ++i) {
        const uint64_t offset = FileOffset(i);
        copy[i] = static_cast<edge_t>(offset);
        if (offset > kMaxEntries) {
          uint64_t seen = first_wide.load();
          while (i < seen && !first_wide.compare_exchange_weak(seen, i)) {
          }
          return;
        }
      }
    });
    if (first_wide < count)
      Refuse("Corrupt", "offset " + std::to_string(first_wide) + " is above the last offset (" +
                            std::to_string(last) + ")");
  }

  // Offset i of the copy, at its width.
  uint64_t Offset(uint64_t i) const {
    return wide_offsets_.empty() ? uint64_t{offsets_[i]} : wide_offsets_[i];
  }

  [[noreturn]] void Refuse(const std::string& what, const std::string& detail) const {
    throw std::runtime_error(what + " " + layout_.name + " file " + filename_ + ": " + detail);
  }

  MemoryMappedFile file_;
  std::string filename_;
  CsrLayout layout_;
  node_t n_ = 0;
};

// 32-bit offsets widened to 64 bits, a block at a time.
void WriteWideOffsets(Span<edge_t> offsets) {
  constexpr uint64_t kBlock = uint64_t{1} << 13;
  uint64_t wide[kBlock];
  for (uint64_t begin = 0; begin < offsets.size(); begin += kBlock) {
    const uint64_t end = std::min<uint64_t>(offsets.size(), begin + kBlock);
    std::copy(offsets.begin() + begin, offsets.begin() + end, wide);
    writeBytes(wide, (end - begin) * sizeof(uint64_t));
  }
}

// The refusal of a graph that 32-bit offsets cannot hold, before the output
// is opened.
void CheckEntriesFitTheOffsets(const Graph& graph, const CsrLayout& layout) {
  if (layout.offset_bytes != sizeof(uint32_t)) return;
  const uint64_t limit = NarrowEntryLimit();
  const uint64_t entries = graph.edge_data().size();
  if (entries <= limit) return;
  const std::string output = flags::output_file.empty() ? "standard output" : flags::output_file;
  throw std::runtime_error("Too many adjacency entries for the " + std::string(layout.name) +
                           " format: " + std::to_string(entries) + " (its offsets hold at most " +
                           std::to_string(limit) + ")\n" + output +
                           ": nothing was written; write the graph as bin64 (-F bin64, or a name "
                           "ending in .bin64), whose offsets are 64-bit");
}

}  // namespace

std::unique_ptr<Graph> ReadCsrFile(const CsrLayout& layout) {
  if (flags::input_file.empty())
    throw std::runtime_error("Reading from stdin in " + Upper(layout.name) +
                             " format is not supported.: !flags::input_file.empty()\n"
                             "standard input: a " +
                             layout.name +
                             " file is read in place, from a file with a name; give it with -i");
  ProgressReporter progress("Reading data");
  return std::make_unique<MappedGraph>(flags::input_file, layout);
}

void RefuseBothDirections(const CsrLayout& layout) {
  const std::string name = layout.name;
  const std::string start = ": a " + name +
                            " file holds each edge once, in the list of one end, and this "
                            "sub-command needs it in both; give it ";
  const std::string why =
      flags::input_file.empty()
          ? "standard input" + start + "the text file the graph was made from"
          : flags::input_file + start +
                "the sym file convert writes from it, which holds both (sgraph -i " +
                flags::input_file + " -o " + flags::input_file +
                ".sym convert), or the text file the graph was made from";
  throw std::runtime_error("Reading bidirectional graphs in " + Upper(name) +
                           " format is not supported.: !(options & "
                           "GraphReadOptions::BIDIRECTIONAL)\n" +
                           why);
}

void WriteCsrFile(const Graph& graph, const CsrLayout& layout) {
  CheckTargetsInRange(graph);
  CheckEntriesFitTheOffsets(graph, layout);
  ChangeOutputFile output(flags::output_file);
  ProgressReporter progress("Writing output");
  const node_t n = graph.size();
  writeBytes(&layout.tag, sizeof layout.tag);
  writeBytes(&n, sizeof n);
  progress.tick();
  // A graph of 64-bit offsets has more entries than a bin file's hold.
  const Span<edge_t> offsets = graph.offset_data();
  const Span<uint64_t> wide = graph.wide_offset_data();
  if (!wide.empty())
    writeBytes(wide.data(), wide.size() * sizeof(uint64_t));
  else if (layout.offset_bytes == sizeof(edge_t))
    writeBytes(offsets.data(), offsets.size() * sizeof(edge_t));
  else
    WriteWideOffsets(offsets);
  progress.tick();
  const Span<node_t> targets = graph.edge_data();
  writeBytes(targets.data(), targets.size() * sizeof(node_t));
  progress.tick();
  output.Close();
}
