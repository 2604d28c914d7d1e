// subgraph on a graph and a --nodes file, both from the fuzzer's bytes (split
// at "\xff\xfe"). After the thread count, the first byte picks the graph's
// format (el or bin) and the output format; the second the selection: the
// nodes file, or with its low bit set --k-core (the rest of the byte) or, for
// 1, --largest-component.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (!fuzz::TakeThreadCount(data, size)) return 0;
  if (size < 2) return 0;
  static const char* const outputs[] = {"el", "tsv", "nde", "oly", "bin"};
  const std::string input = (data[0] & 1) ? "bin" : "el";
  const std::string output = outputs[(data[0] >> 1) % 5];
  const std::vector<std::string> files = fuzz::SplitInput(data + 2, size - 2, 2);
  const std::string graph = fuzz::WriteInput("graph", files[0]);
  const std::string nodes = fuzz::WriteInput("graph.nodes", files[1]);
  std::vector<std::string> args = {"-i", graph, "-f", input, "-o", "/dev/null", "-F", output};
  args.insert(args.end(), {"subgraph", "--save-ids", fuzz::ScratchPath("ids")});
  if ((data[1] & 1) == 0)
    args.insert(args.end(), {"--nodes", nodes});
  else if (data[1] == 1)
    args.push_back("--largest-component");
  else
    args.insert(args.end(), {"--k-core", std::to_string(data[1] >> 1)});
  fuzz::RunCommand(args);
  return 0;
}
