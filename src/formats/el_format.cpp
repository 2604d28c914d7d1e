// el: one undirected edge per line, "smaller larger\n". Read as a stream of
// numbers taken two at a time; any non-digit byte separates numbers.
#include "formats/edge_list.h"
#include "flags.h"
#include "io/input.h"
#include "io/output.h"

namespace {

std::unique_ptr<Graph> ReadEL(int options) {
  auto input = SetupGraphInput();
  EdgeListBuilder builder(options);
  for (;;) {
    const uint64_t u = nextInt();
    const uint64_t v = nextInt();
    if (u == ~uint64_t{0} || v == ~uint64_t{0}) break;
    builder.Add(u, v);
  }
  return builder.Build();
}

void WriteEL(const Graph* graph) {
  ChangeOutputFile output(flags::output_file);
  ProgressReporter progress("Outputting edges");
  for (uint64_t i = 0; i < graph->size(); ++i) {
    for (const node_t v : graph->neighs(i)) {
      if (i >= v) continue;
      writeEdgeLine(i, v);
      progress.tick();
    }
  }
}

GraphRegisterFormat register_el("el", ReadEL, WriteEL);

}  // namespace
