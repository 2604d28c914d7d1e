// degeneracy with a folder to save into, on a graph in a format it accepts:
// after the thread count, a byte picks el, tsv, nde, oly, bel or sym, the rest
// is the file.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (!fuzz::TakeThreadCount(data, size)) return 0;
  if (size == 0) return 0;
  static const char* const formats[] = {"el", "tsv", "nde", "oly", "bel", "sym"};
  const std::string format = formats[data[0] % 6];
  const std::string graph = fuzz::WriteInput("graph", data + 1, size - 1);
  fuzz::RunCommand({"degeneracy", "-i", graph, "-f", format, "-s", fuzz::ScratchPath("deg")});
  return 0;
}
