// degeneracy: input with every edge in the lists of both ends (read BIDIRECTIONAL); core numbers
// by parallel peeling in rounds, or with -s the sequential peel by smallest degree, for k-cores.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/core_numbers.h"
#include "analysis/degeneracy_order.h"
#include "commands/commands.h"
#include "flag_options.h"
#include "formats/edge_lines.h"
#include "graph/graph.h"
#include "graph/memory_limit.h"
#include "io/data_folder.h"
#include "io/output.h"
#include "io/output_file.h"
#include "io/progress.h"
#include "util/phase.h"

namespace {

std::string save;          // folder for the data files; empty: none written
std::string core_numbers;  // text file of every node's core number; empty: none written

// k and the size of the k-core for k = D, D-1, D-3, D-7, ... in 12-character
// fields under labels of 14.
void PrintKCoreSample(const std::vector<node_t>& kcore_sizes) {
  const uint64_t pairs = kcore_sizes.size();
  std::cerr << "Degeneracy:   ";
  for (uint64_t back = 1; back <= pairs; back *= 2) std::cerr << std::setw(12) << pairs - back;
  std::cerr << "\nK-core size:  ";
  for (uint64_t back = 1; back <= pairs; back *= 2)
    std::cerr << std::setw(12) << kcore_sizes[pairs - back];
  std::cerr << '\n' << std::flush;
}

// The files hold 64-bit elements; the arrays are kept in 32 bits and widened
// block by block on their way into the output buffer.
void WriteWidenedArrayFile(const std::string& path, const std::vector<node_t>& values) {
  ChangeOutputFile output(path);
  constexpr uint64_t kBlock = 4096;
  uint64_t block[kBlock];
  for (uint64_t start = 0; start < values.size(); start += kBlock) {
    const uint64_t count = std::min<uint64_t>(kBlock, values.size() - start);
    std::copy_n(values.begin() + start, count, block);
    writeBytes(block, count * sizeof(uint64_t));
  }
  output.Close();
}

void SaveData(const DegeneracyOrder& peeling) {
  const ScopedPhase phase("saving the degeneracy data");
  const uint64_t n = peeling.order.size();
  CheckNodeArraysFit(n, sizeof(node_t));
  std::vector<node_t> inverse(n);
  for (uint64_t i = 0; i < n; ++i) {
    const node_t node = peeling.order[i];
    if (node >= n) throw std::runtime_error(std::to_string(node) + ": pp.first[i] < g->size()");
    inverse[node] = static_cast<node_t>(i);
  }
  CreateFolder(save);
  ProgressReporter progress("Saving data");
  OutputBatch files;  // the three replace the old ones together, once all are written
  WriteWidenedArrayFile(save + degen_order_file, peeling.order);
  progress.tick();
  WriteWidenedArrayFile(save + rev_degen_order_file, inverse);
  progress.tick();
  WriteWidenedArrayFile(save + kcoresize_file, peeling.core_values);
  progress.tick();
  files.Commit();
}

// "id core\n" for every node in id order; chunks of nodes formatted on every
// thread, written in order, a tick a node.
void WriteCoreNumbers(const std::vector<node_t>& cores) {
  ChangeOutputFile output(core_numbers);
  WriteNodeValueLines("Outputting core numbers", cores.data(), cores.size());
  output.Close();
}

// The core number of node order[k] is the core value of step k.
std::vector<node_t> CoresOfNodes(const DegeneracyOrder& peeling) {
  std::vector<node_t> cores(peeling.order.size());
  for (uint64_t k = 0; k < peeling.order.size(); ++k)
    cores[peeling.order[k]] = peeling.core_values[k];
  return cores;
}

Commands::Command Degeneracy() {
  save.clear();  // options keep their values between runs in one process
  core_numbers.clear();
  Commands::Command command{
      "degeneracy",
      "Computes degeneracy",
      {flags::TextOption("--save,-s", &save, "Folder where the produced info should be saved"),
       flags::TextOption(
           "--core-numbers", &core_numbers,
           "Text file of one line \"id core\" per node, the core number of every node")}};
  command.run = []() {
    // The graph is released as soon as the peeling is done. The result lines
    // and the core numbers need only what the parallel peel finds; the saved
    // order is the sequential peel's.
    if (save.empty()) {
      const std::vector<node_t> cores =
          ComputeCoreNumbers(*Graph::Read(GraphReadOptions::BIDIRECTIONAL));
      PrintKCoreSample(KCoreSizes(cores));
      if (!core_numbers.empty()) WriteCoreNumbers(cores);
      return;
    }
    const DegeneracyOrder peeling =
        ComputeDegeneracyOrder(*Graph::Read(GraphReadOptions::BIDIRECTIONAL));
    PrintKCoreSample(KCoreSizes(peeling.core_values));
    SaveData(peeling);
    if (!core_numbers.empty()) WriteCoreNumbers(CoresOfNodes(peeling));
  };
  return command;
}

const bool registered = (Commands::Register(Degeneracy), true);

}  // namespace
