// drawing_info: places the nodes on shrinking discs along the degeneracy order (seeded
// MT19937), stretches them to the picture square and builds colour-sorted edge records.
// Input form: any, read without BIDIRECTIONAL, and "degen_order.dat" of a degeneracy folder.
#include <cstdint>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "drawing/edge_info.h"
#include "drawing/edge_records.h"
#include "drawing/folder_checks.h"
#include "drawing/layout.h"
#include "drawing/sort_by_color.h"
#include "flag_options.h"
#include "flags.h"
#include "graph/graph.h"
#include "io/data_folder.h"
#include "io/mapped_file.h"
#include "io/output_file.h"
#include "io/progress.h"
#include "util/phase.h"

namespace {

std::string degeneracy;
std::string save;

void Save(const NodePixels& pixels, const EdgeRecords& records) {
  const ScopedPhase phase("saving the drawing data");
  CreateFolder(save);
  ProgressReporter progress("Saving data");
  const uint64_t n = pixels.colors.size();
  WriteArrayFile(save + n_file, &n, sizeof n);
  progress.tick();
  WriteArrayFile(save + xs_file, pixels.xs.data(), n * sizeof(int32_t));
  progress.tick();
  WriteArrayFile(save + ys_file, pixels.ys.data(), n * sizeof(int32_t));
  progress.tick();
  WriteArrayFile(save + color_position_file, pixels.colors.data(), n);
  progress.tick();
  WriteArrayFile(save + edge_info_file, records.data(), records.size() * sizeof(edge_info_t));
  progress.tick();
}

void DrawingInfoMain() {
  std::vector<std::string> outputs;
  if (!save.empty()) outputs = DrawingFolderFiles(save);
  outputs.push_back(flags::save_ids);
  // The folder and the ids replace the old files together, once all are written.
  OutputBatch files(outputs);
  const std::unique_ptr<Graph> graph = Graph::Read(0);
  const uint64_t n = graph->size();
  const std::string order_path = degeneracy + degen_order_file;
  const MemoryMappedFile order_file(order_path);
  const Span<uint64_t> order = order_file.data<uint64_t>();
  CheckHoldsNodes(order_path, order.size(), n);
  CheckNodeIds(order_path, order, n);

  const NodePixels pixels = LayOut(order, n, graph->HeldBytes());
  EdgeRecords records = BuildRecords(*graph, pixels.colors);
  {
    const ScopedPhase phase("sorting edges");
    ProgressReporter progress("Sorting edges");
    SortByColor(records.data(), records.size());
    progress.tick();
  }
  if (!save.empty()) Save(pixels, records);
  files.Commit();
}

Commands::Command DrawingInfo() {
  degeneracy.clear();  // options keep their values between runs in one process
  save.clear();
  return {"drawing_info",
          "Produces info for drawing the given graph",
          {flags::TextOption("--degeneracy,-d", &degeneracy,
                             "Folder where the degeneracy info has been saved")
               .Required(),
           flags::TextOption("--save", &save, "Folder where the drawing info will be saved")},
          DrawingInfoMain};
}

const bool registered = (Commands::Register(DrawingInfo), true);

}  // namespace
