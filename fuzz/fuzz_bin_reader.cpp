// The bin, bin64 and sym readers, whose lists are used in place: every list
// through the Graph interface, then every writer on what was read (their
// targets are not checked at read time, so a writer must not trust them). The
// file follows the thread count.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (!fuzz::TakeThreadCount(data, size)) return 0;
  const std::string path = fuzz::WriteInput("graph.bin", data, size);
  // The same bytes in each layout of the family; a sym file both as stored
  // and with each edge at its smaller end.
  for (const auto& [layout, options] : std::initializer_list<std::pair<const char*, int>>{
           {"bin", 0}, {"bin64", 0}, {"sym", 0}, {"sym", GraphReadOptions::BIDIRECTIONAL}}) {
    const auto graph = fuzz::ReadGraph(layout, path, options);
    if (!graph) continue;
    fuzz::WalkGraph(*graph);
    for (const char* format : {"bin", "bin64", "sym", "el", "nde", "oly", "tsv"})
      fuzz::WriteGraph(*graph, format);
  }
  return 0;
}
