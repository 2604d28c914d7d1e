// permute on a graph and a permutation file, both from the fuzzer's bytes
// (split at "\xff\xfe"). After the thread count, a byte picks the graph's
// format (el or bin) and the output format.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (!fuzz::TakeThreadCount(data, size)) return 0;
  if (size == 0) return 0;
  static const char* const outputs[] = {"el", "tsv", "nde", "oly", "bin"};
  const std::string input = (data[0] & 1) ? "bin" : "el";
  const std::string output = outputs[(data[0] >> 1) % 5];
  const std::vector<std::string> files = fuzz::SplitInput(data + 1, size - 1, 2);
  const std::string graph = fuzz::WriteInput("graph", files[0]);
  const std::string perm = fuzz::WriteInput("graph.perm", files[1]);
  fuzz::RunCommand(
      {"permute", "-i", graph, "-f", input, "-p", perm, "-o", "/dev/null", "-F", output});
  return 0;
}
