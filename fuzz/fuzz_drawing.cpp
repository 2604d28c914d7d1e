// drawing on a drawing folder and a degeneracy folder made of the fuzzer's
// bytes, split at "\xff\xfe" into the seven data files and a highlight file.
// After the thread count, the first byte sets the threshold, the second the
// fraction to erase, and the low bit of the third picks a nodes-output file
// over /dev/null (an option lives on between runs, so every run gives each
// one). The picture goes to /dev/null.
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (!fuzz::TakeThreadCount(data, size)) return 0;
  if (size < 3) return 0;
  const std::string threshold = std::to_string(data[0] % 16);
  const std::string fraction = std::to_string(data[1] / 64.0);
  const std::string nodes_output = (data[2] & 1) ? fuzz::ScratchPath("kept.txt") : "/dev/null";
  static const char* const names[] = {
      "draw/n.dat",  "deg/kcoresize.dat",       "deg/degen_order.dat", "draw/xs.dat",
      "draw/ys.dat", "draw/color_position.dat", "draw/edge_info.dat"};
  const std::vector<std::string> files = fuzz::SplitInput(data + 3, size - 3, 8);
  for (size_t i = 0; i < 7; ++i) fuzz::WriteInput(names[i], files[i]);
  const std::string highlight = fuzz::WriteInput("highlight.txt", files[7]);
  fuzz::RunCommand({"drawing", "-d", fuzz::ScratchPath("deg"), "--drawing",
                    fuzz::ScratchPath("draw"), "--output", "/dev/null", "--highlight", highlight,
                    "--nodes-output", nodes_output, "--degen-thresh", threshold,
                    "--fraction-to-delete", fraction});
  return 0;
}
