// drawing: renders a drawing folder into a 2160 x 2160 picture: erases the first nodes of the
// degeneracy order, paints normal nodes and edges, then the highlighted ones over them.
// Input form: no graph; a drawing folder of drawing_info and the degeneracy folder it came from.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "drawing/draw_scene.h"
#include "drawing/edge_info.h"
#include "drawing/folder_checks.h"
#include "drawing/picture_file.h"
#include "flag_options.h"
#include "io/data_folder.h"
#include "io/folder_lock.h"
#include "io/mapped_file.h"
#include "io/output.h"
#include "io/output_file.h"
#include "io/progress.h"
#include "io/run_inputs.h"
#include "util/phase.h"

namespace {

std::string highlight;
std::string nodes_output;
uint64_t degen_thresh = 0;
double fraction_to_delete = 0.0;
std::string degeneracy;
std::string drawing;
std::string output = "output.ppm";

// Unsigned ids up to the end of the file or the first token that is not
// one; ids not below n are ignored, and a file that cannot be read holds none.
std::vector<bool> ReadHighlighted(uint64_t n) {
  std::vector<bool> highlighted(n);
  if (highlight.empty()) return highlighted;
  NoteRunInput(highlight);
  std::ifstream file(highlight);
  uint64_t id;
  while (file >> id)
    if (id < n) highlighted[id] = true;
  return highlighted;
}

// The candidates, the nodes of core value at most the threshold, lead the
// degeneracy order; the first fraction_to_delete of them are erased (a
// fraction above 1 reaches past them). Writes the count kept when asked.
std::vector<bool> EraseSparsest(Span<uint64_t> core_values, Span<uint64_t> order, uint64_t n) {
  uint64_t candidates = 0;
  while (candidates < n && core_values[candidates] <= degen_thresh) ++candidates;
  std::vector<bool> erased(n);
  ProgressReporter progress("Erasing nodes");
  const double erased_positions = fraction_to_delete * static_cast<double>(candidates);
  uint64_t position = 0;
  for (; position < n && erased_positions > static_cast<double>(position); ++position) {
    erased[order[position]] = true;
    progress.tick();
  }
  if (!nodes_output.empty()) {
    ChangeOutputFile file(nodes_output);
    write(n - position, '\n');
    file.Close();
  }
  return erased;
}

void DrawingMain() {
  const ScopedPhase phase("drawing the picture");
  OutputBatch files({output, nodes_output});  // the node count and the picture appear together
  // Each folder's files are mapped under a shared lock on it, so that they
  // come from one run even while another run replaces them.
  FolderLocks folders({degeneracy, drawing}, FolderLocks::kShared);
  const uint64_t n = ReadCountFile(drawing + n_file);
  const std::string core_path = degeneracy + kcoresize_file;
  const MemoryMappedFile core_file(core_path);
  const Span<uint64_t> core_values = core_file.data<uint64_t>();
  const std::string order_path = degeneracy + degen_order_file;
  const MemoryMappedFile order_file(order_path);
  const Span<uint64_t> order = order_file.data<uint64_t>();
  const std::string xs_path = drawing + xs_file, ys_path = drawing + ys_file;
  const MemoryMappedFile xs_mapping(xs_path), ys_mapping(ys_path);
  const std::string colors_path = drawing + color_position_file;
  const MemoryMappedFile colors_mapping(colors_path);
  const std::string records_path = drawing + edge_info_file;
  // A graph without edges leaves an empty record file.
  const std::optional<MemoryMappedFile> records_mapping = MapArrayFile(records_path);
  const Scene scene{xs_mapping.data<int32_t>(), ys_mapping.data<int32_t>(),
                    colors_mapping.data<uint8_t>(),
                    records_mapping ? records_mapping->data<edge_info_t>() : Span<edge_info_t>()};
  folders.Release();

  // Nothing is selected, drawn or written before both folders fit n.
  CheckHoldsNodes(core_path, core_values.size(), n);
  CheckHoldsNodes(order_path, order.size(), n);
  CheckHoldsNodes(xs_path, scene.xs.size(), n);
  CheckHoldsNodes(ys_path, scene.ys.size(), n);
  CheckHoldsNodes(colors_path, scene.colors.size(), n);
  CheckNodeIds(order_path, order, n);
  CheckRecordNodes(records_path, scene.records, n);

  const std::vector<bool> highlighted = ReadHighlighted(n);
  const std::vector<bool> erased = EraseSparsest(core_values, order, n);
  DrawScene(scene, erased, highlighted);
  WritePicture(output);
  files.Commit();
}

Commands::Command Drawing() {
  // Options keep their values between runs in one process; each run starts anew.
  highlight.clear();
  nodes_output.clear();
  degen_thresh = 0;
  fraction_to_delete = 0.0;
  degeneracy.clear();
  drawing.clear();
  output = "output.ppm";
  return {"drawing",
          "Produces a drawing of the given graph",
          {flags::TextOption("--highlight", &highlight,
                             "File containing the nodes that should be highlighted"),
           flags::TextOption("--nodes-output", &nodes_output,
                             "Where the number of nodes in this frame is saved"),
           flags::UintOption("--degen-thresh", &degen_thresh,
                             "Mark as to-be-deleted nodes with less then this degeneracy"),
           flags::DoubleOption("--fraction-to-delete", &fraction_to_delete,
                               "How many to-be-deleted nodes should actually be deleted"),
           flags::TextOption("--degeneracy,-d", &degeneracy,
                             "Folder where the degeneracy info has been saved")
               .Required(),
           flags::TextOption("--drawing", &drawing, "Folder where the drawing info has been saved")
               .Required(),
           flags::TextOption("--output", &output, "Where the produced image is saved").Required()},
          DrawingMain};
}

const bool registered = (Commands::Register(Drawing), true);

}  // namespace
