#include "harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "command_line.h"
#include "flags.h"
#include "graph/memory_limit.h"
#include "util/parallel.h"

// Node arrays are capped at 1 MiB (131072 nodes for a reader): one id in a
// ten-byte file names a graph of that many nodes, each pass over a million
// nodes takes tens of milliseconds under the sanitizers and the coverage
// tracing, and the fuzzer, which favours inputs that run loops longer, would
// spend its time on such passes. The refusal is the same at any limit, and
// the seeds, some naming a node near 4 billion, are refused or read the same
// on every machine.
//
// The threads start at one, not every CPU: the fuzzer runs one small input
// after the other, and a team of every CPU on each would cost more than the
// input. Idle threads sleep rather than spin between the parallel regions
// (unless the environment says otherwise): a spinning thread took a CPU from
// the other workers and cut the runs of a worker by more than half. The
// OpenMP runtime of the fuzz build reads the setting at its first call.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("OMP_WAIT_POLICY", "passive", /*overwrite=*/0);
  SetMemoryLimitForTesting(1 << 20);
  SetThreadCount(1);
  return 0;
}

namespace fuzz {

namespace {
// Removed when the fuzzer exits (a crash leaves it behind). Never
// destroyed, since the exit handler needs its name.
const std::string& ScratchFolder() {
  static const std::string* const folder = [] {
    auto* path = new std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    *path += "/sgraph-fuzz-" + std::to_string(getpid());
    mkdir(path->c_str(), 0700);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return path;
  }();
  return *folder;
}

// The threads of the current input, passed on to the command line of RunCommand.
unsigned run_threads = 1;

[[noreturn]] void Violation(const std::string& what) {
  std::fprintf(stderr, "graph invariant broken: %s\n", what.c_str());
  std::abort();
}
}  // namespace

void Silence() {
  static bool done = false;
  if (done) return;
  done = true;
  std::cerr.rdbuf(nullptr);
  std::cout.rdbuf(nullptr);
}

bool TakeThreadCount(const uint8_t*& data, size_t& size) {
  if (size == 0) return false;
  run_threads = 1 + (data[0] & 3);
  SetThreadCount(run_threads);
  CheckThreadsStart();  // as the command line does; each count is started once
  ++data;
  --size;
  return true;
}

std::string ScratchPath(const std::string& name) {
  const std::string path = ScratchFolder() + "/" + name;
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos)
    mkdir((ScratchFolder() + "/" + name.substr(0, slash)).c_str(), 0700);
  return path;
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = ScratchPath(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

std::string WriteInput(const std::string& name, const std::string& bytes) {
  return WriteInput(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> SplitInput(const uint8_t* data, size_t size, size_t parts) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (pieces.size() < parts && i + 1 < size && data[i] == 0xff && data[i + 1] == 0xfe) {
      pieces.emplace_back();
      ++i;
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  pieces.resize(parts);
  return pieces;
}

std::unique_ptr<Graph> ReadGraph(const std::string& format, const std::string& path, int options) {
  flags::input_file = path;
  flags::input_format = format;
  try {
    return Graph::Read(options);
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

void WalkGraph(const Graph& graph) {
  const uint64_t n = graph.size();
  const Span<edge_t> offsets = graph.offset_data();
  const Span<node_t> targets = graph.edge_data();
  if (offsets.size() != n + 1) Violation("offset count");
  if (offsets[0] != 0) Violation("first offset");
  if (offsets[n] != targets.size()) Violation("last offset");
  // One id can name millions of nodes without edges: the offsets are checked
  // for all of them, the lists through neighs() and degree() for the nodes
  // that have one, and for the first and the last node.
  uint64_t seen = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (offsets[i + 1] < offsets[i]) Violation("offsets decrease");
    if (offsets[i + 1] == offsets[i] && i != 0 && i + 1 != n) continue;
    const Span<node_t> list = graph.neighs(i);
    if (list.size() != graph.degree(i)) Violation("degree");
    if (list.data() != targets.data() + offsets[i]) Violation("list start");
    volatile node_t sink = 0;
    for (const node_t v : list) sink = sink + v;  // every entry is readable
    seen += list.size();
  }
  if (seen != graph.edges()) Violation("entry count");
}

void WriteGraph(const Graph& graph, const std::string& format) {
  flags::output_file = "/dev/null";
  flags::output_format = format;
  try {
    Graph::Write(&graph);
  } catch (const std::runtime_error&) {
  }
}

void RunCommand(const std::vector<std::string>& args) {
  flags::input_file.clear();
  flags::output_file.clear();
  flags::input_format.clear();
  flags::output_format.clear();
  std::vector<std::string> words = {"--threads", std::to_string(run_threads)};
  words.insert(words.end(), args.begin(), args.end());
  try {
    RunCommandLine(words);
  } catch (const CommandLineError&) {
    std::abort();  // the targets pass well-formed command lines
  } catch (const std::runtime_error&) {
  }
}

}  // namespace fuzz
