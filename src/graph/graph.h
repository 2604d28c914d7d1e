#pragma once
// The read-only adjacency interface every reader returns (compressed sparse
// rows: an offset array and a target array), and the format registry through
// which graphs are read and written.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "util/span.h"

using node_t = uint32_t;
using edge_t = uint32_t;

// The largest node id a graph can hold: its node count must fit in 32 bits.
constexpr uint64_t kMaxNodeId = 0xFFFFFFFEull;
// The most adjacency entries that 32-bit offsets hold; a graph of more keeps
// 64-bit ones (wide_offset_data()).
constexpr uint64_t kMaxEntries = 0xFFFFFFFFull;

// The most entries a graph keeps with 32-bit offsets and a bin file is
// written with: kMaxEntries, or the lower number of a test, so that small
// graphs take the paths of 64-bit offsets.
uint64_t NarrowEntryLimit();
// 0 restores kMaxEntries.
void SetEntryLimitForTesting(uint64_t entries);

class IdMap;

struct GraphReadOptions {
  // Every undirected edge stored in the lists of both ends.
  static constexpr int BIDIRECTIONAL = 1;
  // Records that memory cannot hold may be sorted in runs on disk, and the
  // lists then kept in a temporary file (convert): graph/sorted_runs.h.
  static constexpr int RUNS_ON_DISK = 2;
};

// The records a pair-list reader built a graph from: all it read, and those
// it dropped as self-loops and as repeats of an edge.
struct RecordCounts {
  uint64_t records = 0;
  uint64_t self_loops = 0;
  uint64_t repeats = 0;
};

class Graph {
 public:
  using Reader = std::function<std::unique_ptr<Graph>(int options)>;
  using Writer = std::function<void(const Graph* graph)>;

  virtual ~Graph() = default;

  virtual node_t size() const = 0;
  virtual node_t degree(uint64_t i) const = 0;
  virtual Span<node_t> neighs(uint64_t i) const = 0;
  // The N + 1 offsets of a graph of at most NarrowEntryLimit() entries; empty
  // for a graph of more, whose offsets are wide_offset_data(). WithOffsets
  // (graph/with_offsets.h) hands a kernel the one that is filled.
  virtual Span<edge_t> offset_data() const = 0;
  virtual Span<uint64_t> wide_offset_data() const { return {}; }
  bool HasWideOffsets() const { return !wide_offset_data().empty(); }
  virtual Span<node_t> edge_data() const = 0;
  // True when the lists are known to hold every entry v of u's list as an
  // entry u of v's list, every target below size(): lists built both ways.
  virtual bool ListsAreSymmetric() const { return false; }
  uint64_t edges() const { return edge_data().size(); }
  // Null unless the graph was built from records.
  virtual const RecordCounts* record_counts() const { return nullptr; }
  // The original ids or names of a graph read with --compact or --names; null
  // when the node ids are the ids of the input.
  virtual std::shared_ptr<const IdMap> id_map() const { return nullptr; }
  // The bytes of the lists on the heap, for the memory checks of the phases
  // that hold the graph beside their own arrays. Lists used in place from a
  // mapped file count none: their pages are the file's, which the system drops
  // and reads again as it needs.
  virtual uint64_t HeldBytes() const { return 0; }

  static std::map<std::string, Reader>& Readers();
  static std::map<std::string, Writer>& Writers();
  // The formats whose reader takes --lines.
  static std::set<std::string>& LineReaders();

  // Reads flags::input_file with the format of flags::input_format, or the
  // first registered name that ends the file name; with flags::lines, only a
  // format of LineReaders().
  static std::unique_ptr<Graph> Read(int options);
  // Writes to flags::output_file, choosing the format the same way.
  static void Write(const Graph* graph);

 protected:
  // The shared bounds check of degree() and neighs(): "7 < 5: i < size()".
  void CheckNode(uint64_t i) const;
};

// Calls visit(i, v) for every entry v of the list of node i with i < v, by i
// ascending, then in list order: each undirected edge once, at its smaller
// end, whether the lists hold it at both ends or at that end only. An entry
// not above its node is the other end's (or a self-loop).
template <typename Visit>
void ForEachEdgeOnce(const Graph& graph, Visit&& visit) {
  const uint64_t n = graph.size();
  for (uint64_t i = 0; i < n; ++i)
    for (const node_t v : graph.neighs(i))
      if (i < v) visit(i, v);
}

// One static object per format source registers its reader and writer, and
// whether the reader takes --lines.
class GraphRegisterFormat {
 public:
  static constexpr bool kReadsLines = true;
  GraphRegisterFormat(const std::string& name, Graph::Reader reader, Graph::Writer writer,
                      bool reads_lines = false);
};

// The first key, in ascending order, that ends the file name; empty if none.
// For input names a trailing ".gz", ".bz2", ".xz" or ".zst" (compressed
// input) is passed over first.
template <typename Map>
std::string FormatFromFileName(std::string file_name, const Map& formats, bool input) {
  for (const std::string compressed : {".gz", ".bz2", ".xz", ".zst"}) {
    if (input && file_name.size() >= compressed.size() &&
        file_name.compare(file_name.size() - compressed.size(), compressed.size(), compressed) ==
            0) {
      file_name.resize(file_name.size() - compressed.size());
      break;
    }
  }
  for (const auto& entry : formats) {
    const std::string& key = entry.first;
    if (file_name.size() >= key.size() &&
        file_name.compare(file_name.size() - key.size(), key.size(), key) == 0)
      return key;
  }
  return "";
}
