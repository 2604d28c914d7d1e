// The bin reader, whose lists are used in place: every list through the Graph
// interface, then every writer on what was read (bin targets are not checked
// at read time, so a writer must not trust them). The file follows the thread
// count.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (!fuzz::TakeThreadCount(data, size)) return 0;
  const std::string path = fuzz::WriteInput("graph.bin", data, size);
  const auto graph = fuzz::ReadGraph("bin", path, 0);
  if (!graph) return 0;
  fuzz::WalkGraph(*graph);
  for (const char* format : {"bin", "el", "nde", "oly", "tsv"}) fuzz::WriteGraph(*graph, format);
  return 0;
}
