// The include rule of the source tree: a file includes only from its own
// folder or a lower layer, and sibling layers do not include each other.
// Layers, bottom up: util/, flags and flag_options; io/; graph/; records/;
// formats/, analysis/ and drawing/; commands/; command_line and main.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layer of a source path relative to src/: its folder, or for a file at
// the top of src/ its own name without the extension.
int LayerOf(const std::string& unit) {
  static const std::map<std::string, int> layers = {
      {"util", 0},    {"flags", 0},    {"flag_options", 0}, {"io", 1},
      {"graph", 2},   {"records", 3},  {"formats", 4},      {"analysis", 4},
      {"drawing", 4}, {"commands", 5}, {"command_line", 6}, {"main", 6}};
  const auto found = layers.find(unit);
  return found == layers.end() ? -1 : found->second;
}

// "io/input.h" -> "io"; "flags.h" -> "flags".
std::string UnitOf(const std::string& relative) {
  const size_t slash = relative.find('/');
  if (slash != std::string::npos) return relative.substr(0, slash);
  return relative.substr(0, relative.find('.'));
}

std::vector<std::string> QuotedIncludes(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> includes;
  const std::string directive = "#include \"";
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, directive.size(), directive) == 0)
      includes.push_back(
          line.substr(directive.size(), line.find('"', directive.size()) - directive.size()));
  return includes;
}

TEST(IncludeLayers, EveryQuotedIncludeGoesToItsOwnFolderOrALowerLayer) {
  const fs::path src = fs::path(SGRAPH_SOURCE_DIR) / "src";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), src).string();
    const std::string unit = UnitOf(relative);
    ASSERT_NE(LayerOf(unit), -1) << relative << " lies in no layer";
    ++files;
    for (const std::string& include : QuotedIncludes(entry.path())) {
      EXPECT_TRUE(fs::exists(src / include))
          << relative << " includes " << include << ", which is not a path under src/";
      const std::string target = UnitOf(include);
      // src/ itself holds files of two layers: flags at the bottom,
      // command_line and main at the top.
      const bool top_level =
          relative.find('/') == std::string::npos && include.find('/') == std::string::npos;
      const bool own_folder = top_level ? LayerOf(target) == LayerOf(unit) : target == unit;
      EXPECT_TRUE(own_folder || LayerOf(target) < LayerOf(unit))
          << relative << " (layer " << LayerOf(unit) << ") includes " << include << " (layer "
          << LayerOf(target) << ")";
    }
  }
  EXPECT_GT(files, 50);
}

}  // namespace
