// tsv: every undirected edge as two lines, "i\tv\t1\n" and "v\ti\t1\n". Read as
// numbers taken three at a time; the third, a weight, is ignored.
#include "formats/edge_list.h"
#include "flags.h"
#include "io/input.h"
#include "io/output.h"

namespace {

std::unique_ptr<Graph> ReadTSV(int options) {
  auto input = SetupGraphInput();
  EdgeListBuilder builder(options);
  for (;;) {
    const uint64_t u = nextInt();
    const uint64_t v = nextInt();
    nextInt();
    if (u == ~uint64_t{0} || v == ~uint64_t{0}) break;
    builder.Add(u, v);
  }
  return builder.Build();
}

void WriteTSV(const Graph* graph) {
  ChangeOutputFile output(flags::output_file);
  ProgressReporter progress("Outputting edges");
  for (uint64_t i = 0; i < graph->size(); ++i) {
    for (const node_t v : graph->neighs(i)) {
      if (i >= v) continue;
      write(i, '\t', v, '\t', '1', '\n');
      write(v, '\t', i, '\t', '1', '\n');
      progress.tick();
    }
  }
}

GraphRegisterFormat register_tsv("tsv", ReadTSV, WriteTSV);

}  // namespace
