// The bel reader, with and without BIDIRECTIONAL (the first byte after the
// thread count picks), and every list of what it read through the Graph
// interface.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (!fuzz::TakeThreadCount(data, size)) return 0;
  if (size == 0) return 0;
  const int options = data[0] & 1;
  const std::string path = fuzz::WriteInput("graph.bel", data + 1, size - 1);
  if (auto graph = fuzz::ReadGraph("bel", path, options)) fuzz::WalkGraph(*graph);
  return 0;
}
