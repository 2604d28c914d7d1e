// drawing: renders a drawing folder into a 2160 x 2160 picture: erases the first nodes of the
// degeneracy order, paints normal nodes and edges, then the highlighted ones over them.
// Input form: no graph; a drawing folder of drawing_info and the degeneracy folder it came from.
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/data_files.h"
#include "drawing/canvas.h"
#include "drawing/folder_checks.h"
#include "drawing/picture_file.h"
#include "flags.h"
#include "io/mapped_file.h"
#include "io/output.h"
#include "io/progress.h"

namespace {

std::string highlight;
std::string nodes_output;
uint64_t degen_thresh = 0;
double fraction_to_delete = 0.0;
std::string degeneracy;
std::string drawing;
std::string output = "output.ppm";

constexpr unsigned kNodeWeight = 255;
constexpr unsigned kHighlightedNodeWeight = 1;
constexpr unsigned kEdgeWeight = 16;

// The drawing folder's arrays, mapped, and checked to fit n before use.
struct Scene {
  Span<int32_t> xs, ys;
  Span<uint8_t> colors;
  Span<edge_info_t> records;
};

uint64_t ReadNodeCount(const std::string& path) {
  const MemoryMappedFile file(path);
  return file.data<uint64_t>()[0];  // a mapped file is never empty
}

// A graph without edges leaves an empty record file; every other data file
// follows the mapping rules.
std::optional<MemoryMappedFile> MapRecords(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) return std::nullopt;
  return MemoryMappedFile(path);
}

// Unsigned ids up to the end of the file or the first token that is not
// one; ids not below n are ignored, and a file that cannot be read holds none.
std::vector<bool> ReadHighlighted(uint64_t n) {
  std::vector<bool> highlighted(n);
  if (highlight.empty()) return highlighted;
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
  }
  return erased;
}

// The brushes of the 256 colour positions at one weight, made once: the
// records of a pass come in any number, their colours in at most 256.
std::vector<Brush> PaletteBrushes(unsigned weight) {
  std::vector<Brush> brushes;
  brushes.reserve(256);
  for (unsigned c = 0; c < 256; ++c) brushes.emplace_back(PaletteColor(c), weight);
  return brushes;
}

void DrawNormalNodes(const Scene& scene, const std::vector<bool>& erased,
                     const std::vector<bool>& highlighted) {
  const std::vector<Brush> brushes = PaletteBrushes(kNodeWeight);
  ProgressReporter progress("Drawing normal nodes");
  for (uint64_t j = 0; j < erased.size(); ++j) {
    if (erased[j] || highlighted[j]) continue;
    PaintPixel(scene.xs[j], scene.ys[j], brushes[scene.colors[j]]);
    progress.tick();
  }
}

// An edge with an erased end is not drawn at all; one between two
// highlighted nodes is drawn only in the highlighted pass.
void DrawNormalEdges(const Scene& scene, const std::vector<bool>& erased,
                     const std::vector<bool>& highlighted) {
  const std::vector<Brush> brushes = PaletteBrushes(kEdgeWeight);
  ProgressReporter progress("Drawing normal edges");
  for (const edge_info_t record : scene.records) {
    const node_t s = record.source, t = record.target;
    if (erased[s] || erased[t] || (highlighted[s] && highlighted[t])) continue;
    PaintLine(scene.xs[s], scene.ys[s], scene.xs[t], scene.ys[t], brushes[record.color]);
    progress.tick();
  }
}

void DrawHighlightedNodes(const Scene& scene, const std::vector<bool>& erased,
                          const std::vector<bool>& highlighted) {
  const Brush brush(kHighlightColor, kHighlightedNodeWeight);
  ProgressReporter progress("Drawing highlighted nodes");
  for (uint64_t j = 0; j < erased.size(); ++j) {
    if (erased[j] || !highlighted[j]) continue;
    PaintPixel(scene.xs[j], scene.ys[j], brush);
    progress.tick();
  }
}

void DrawHighlightedEdges(const Scene& scene, const std::vector<bool>& erased,
                          const std::vector<bool>& highlighted) {
  const Brush brush(kHighlightColor, kEdgeWeight);
  ProgressReporter progress("Drawing highlighted edges");
  for (const edge_info_t record : scene.records) {
    const node_t s = record.source, t = record.target;
    if (erased[s] || erased[t] || !highlighted[s] || !highlighted[t]) continue;
    PaintLine(scene.xs[s], scene.ys[s], scene.xs[t], scene.ys[t], brush);
    progress.tick();
  }
}

void DrawingMain() {
  const uint64_t n = ReadNodeCount(drawing + n_file);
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
  const std::optional<MemoryMappedFile> records_mapping = MapRecords(records_path);
  const Scene scene{xs_mapping.data<int32_t>(), ys_mapping.data<int32_t>(),
                    colors_mapping.data<uint8_t>(),
                    records_mapping ? records_mapping->data<edge_info_t>() : Span<edge_info_t>()};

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
  ClearCanvas();
  DrawNormalNodes(scene, erased, highlighted);
  DrawNormalEdges(scene, erased, highlighted);
  DrawHighlightedNodes(scene, erased, highlighted);
  DrawHighlightedEdges(scene, erased, highlighted);
  WritePicture(output);
}

void Drawing(CLI::App* app) {
  CLI::App* command = app->add_subcommand("drawing", "Produces a drawing of the given graph");
  flags::AddOption(command, "--highlight", highlight,
                   "File containing the nodes that should be highlighted");
  flags::AddOption(command, "--nodes-output", nodes_output,
                   "Where the number of nodes in this frame is saved");
  flags::AddOption(command, "--degen-thresh", degen_thresh,
                   "Mark as to-be-deleted nodes with less then this degeneracy");
  flags::AddOption(command, "--fraction-to-delete", fraction_to_delete,
                   "How many to-be-deleted nodes should actually be deleted");
  flags::AddOption(command, "--degeneracy,-d", degeneracy,
                   "Folder where the degeneracy info has been saved")
      ->required();
  flags::AddOption(command, "--drawing", drawing, "Folder where the drawing info has been saved")
      ->required();
  flags::AddOption(command, "--output", output, "Where the produced image is saved")->required();
  command->callback(DrawingMain);
}

const bool registered = (Commands::Register(Drawing), true);

}  // namespace
