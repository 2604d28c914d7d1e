// degeneracy: input with every edge in the lists of both ends (read BIDIRECTIONAL); core numbers
// by parallel peeling by levels, or with -s the sequential peel by smallest degree, for k-cores.
#include <memory>
#include <string>
#include <vector>

#include "analysis/core_numbers.h"
#include "analysis/degeneracy_order.h"
#include "analysis/peeling_by_node.h"
#include "commands/commands.h"
#include "commands/result_lines.h"
#include "flag_options.h"
#include "flags.h"
#include "formats/edge_lines.h"
#include "graph/graph.h"
#include "graph/id_map.h"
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
  std::vector<uint64_t> ks, sizes;
  for (uint64_t back = 1; back <= pairs; back *= 2) {
    ks.push_back(pairs - back);
    sizes.push_back(kcore_sizes[pairs - back]);
  }
  PrintResultColumns("Degeneracy:", ks, 14, 12);
  PrintResultColumns("K-core size:", sizes, 14, 12);
}

// The files hold 64-bit elements; the arrays are kept in 32 bits.
void WriteWidened(const std::string& path, const std::vector<node_t>& values) {
  WriteWidenedArrayFile(path, Span<node_t>(values.data(), values.size()));
}

void SaveData(const DegeneracyOrder& peeling) {
  const ScopedPhase phase("saving the degeneracy data");
  const uint64_t n = peeling.order.size();
  CheckNodeArraysFit(n, sizeof(node_t));
  // The inverse beside the order and the core values.
  CheckPeakFits("saving the degeneracy order", n, 3 * n * sizeof(node_t));
  const std::vector<node_t> inverse = InverseOrder(peeling.order);
  CreateFolder(save);
  ProgressReporter progress("Saving data");
  WriteWidened(save + degen_order_file, peeling.order);
  progress.tick();
  WriteWidened(save + rev_degen_order_file, inverse);
  progress.tick();
  WriteWidened(save + kcoresize_file, peeling.core_values);
  progress.tick();
}

// "id core\n" for every node in id order; chunks of nodes formatted on every
// thread, written in order, a tick a node.
// With --compact or --names each node is its original id or name.
void WriteCoreNumbers(const std::vector<node_t>& cores, const IdMap* ids) {
  ChangeOutputFile output(core_numbers);
  WriteNodeValueLines("Outputting core numbers", cores.data(), cores.size(), ids);
  output.Close();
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
           "Text file of one line \"id core\" per node, the core number of every node (with "
           "--compact or --names, the original id or name)")}};
  command.run = []() {
    std::vector<std::string> outputs;
    if (!save.empty()) outputs = DegeneracyFolderFiles(save);
    outputs.insert(outputs.end(), {core_numbers, flags::save_ids});
    // The folder, the core numbers and the ids replace the old files together,
    // once all are written.
    OutputBatch files(outputs);
    // The graph is released as soon as the peeling is done. The result lines
    // and the core numbers need only what the parallel peel finds; the saved
    // order is the sequential peel's.
    std::unique_ptr<Graph> graph = Graph::Read(GraphReadOptions::BIDIRECTIONAL);
    const std::shared_ptr<const IdMap> ids = graph->id_map();
    if (save.empty()) {
      const std::vector<node_t> cores = ComputeCoreNumbers(*graph);
      graph.reset();
      PrintKCoreSample(KCoreSizes(cores));
      if (!core_numbers.empty()) WriteCoreNumbers(cores, ids.get());
      files.Commit();
      return;
    }
    const DegeneracyOrder peeling = ComputeDegeneracyOrder(*graph);
    graph.reset();
    PrintKCoreSample(KCoreSizes(peeling.core_values));
    SaveData(peeling);
    if (!core_numbers.empty()) WriteCoreNumbers(CoreNumbersOfNodes(peeling), ids.get());
    files.Commit();
  };
  return command;
}

const bool registered = (Commands::Register(Degeneracy), true);

}  // namespace
