// The commands that take a bin graph, whose targets are used as stored: after
// the thread count, a byte picks the command (its value mod 5) and the layout
// (bin, bin64 or sym: the value over 5, mod 3), the rest is the file.
// permute and drawing_info get an identity permutation and degeneracy order of
// the node count the header names, so that they reach the lists; permute
// --by-degree counts the degrees from the lists themselves.
#include <cstring>

#include "harness.h"

namespace {

// Identity labels of `width` bytes each for the node count of the bin header
// (bytes 8 to 11), or one label when the header is short or names too many.
std::string IdentityArray(const uint8_t* bin, size_t size, size_t width) {
  uint32_t nodes = 1;
  if (size >= 12) std::memcpy(&nodes, bin + 8, sizeof nodes);
  if (nodes > (1u << 16)) nodes = 1;
  std::string bytes(uint64_t{nodes} * width, '\0');
  for (uint64_t i = 0; i < nodes; ++i) std::memcpy(&bytes[i * width], &i, width);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (!fuzz::TakeThreadCount(data, size)) return 0;
  if (size == 0) return 0;
  const uint8_t command = data[0] % 5;
  static const char* const layouts[] = {"graph.bin", "graph.bin64", "graph.sym"};
  const char* const layout = layouts[data[0] / 5 % 3];
  ++data;
  --size;
  const std::string graph = fuzz::WriteInput(layout, data, size);
  switch (command) {
    case 0:
      fuzz::RunCommand({"triangle_counting", "-i", graph});
      break;
    case 1:
      fuzz::RunCommand({"triangle_counting_finger", "-i", graph});
      break;
    case 2: {
      const std::string perm = fuzz::WriteInput("graph.perm", IdentityArray(data, size, 4));
      fuzz::RunCommand({"permute", "-i", graph, "-p", perm, "-o", "/dev/null", "-F", "el"});
      break;
    }
    case 3: {
      fuzz::WriteInput("deg/degen_order.dat", IdentityArray(data, size, 8));
      fuzz::RunCommand({"drawing_info", "-i", graph, "-d", fuzz::ScratchPath("deg"), "--save",
                        fuzz::ScratchPath("draw")});
      break;
    }
    case 4:
      fuzz::RunCommand({"permute", "-i", graph, "--by-degree", "-o", "/dev/null", "-F", "el"});
      break;
  }
  return 0;
}
