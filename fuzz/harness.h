#pragma once
// Shared pieces of the fuzz targets: the thread count of a run, the fuzzer's
// bytes as files on a memory file system, quiet progress output, and the
// checks of a graph read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/graph.h"

namespace fuzz {

// Drops progress lines and results: they are not what is being fuzzed.
void Silence();

// Every target's input starts with a byte whose low two bits are the threads
// of the run, 1 to 4: sets them for the reads and commands that follow and
// drops the byte. False when the input is empty.
bool TakeThreadCount(const uint8_t*& data, size_t& size);

// The path of `name` in a scratch folder of this process; a name with a '/'
// gets its folder created.
std::string ScratchPath(const std::string& name);

// Writes bytes to a fresh file in the scratch folder and returns its path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);
std::string WriteInput(const std::string& name, const std::string& bytes);

// Splits the fuzzer's bytes into `parts` files at separator bytes "\xff\xfe",
// so that one input can describe a folder of data files.
std::vector<std::string> SplitInput(const uint8_t* data, size_t size, size_t parts);

// Reads the graph in `format` from `path` as a command does (Graph::Read, which
// refuses the options of el and tsv for other formats); a runtime error is a
// refusal and returns null. Anything else escapes and fails the run.
std::unique_ptr<Graph> ReadGraph(const std::string& format, const std::string& path, int options);

// Walks every list through the Graph interface and checks the invariants a
// reader promises: offsets from 0 that never decrease, lists inside the target
// array, and the entry count.
void WalkGraph(const Graph& graph);

// Writes the graph in `format` to /dev/null; a runtime error is a refusal.
void WriteGraph(const Graph& graph, const std::string& format);

// Runs one sgraph invocation (the words after the program name) with the
// command line of the executable, on the threads TakeThreadCount set; runtime
// errors are refusals.
void RunCommand(const std::vector<std::string>& args);

}  // namespace fuzz
