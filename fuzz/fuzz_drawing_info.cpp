// drawing_info on a graph and a degeneracy order, both from the fuzzer's bytes
// (split at "\xff\xfe"); after the thread count, a byte picks the graph's
// format, el or bin.
// The drawing folder is saved, so that the writers run too.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (!fuzz::TakeThreadCount(data, size)) return 0;
  if (size == 0) return 0;
  const std::string format = (data[0] & 1) ? "bin" : "el";
  const std::vector<std::string> files = fuzz::SplitInput(data + 1, size - 1, 2);
  const std::string graph = fuzz::WriteInput("graph", files[0]);
  fuzz::WriteInput("deg/degen_order.dat", files[1]);
  fuzz::RunCommand({"drawing_info", "-i", graph, "-f", format, "-d", fuzz::ScratchPath("deg"),
                    "--save", fuzz::ScratchPath("draw")});
  return 0;
}
