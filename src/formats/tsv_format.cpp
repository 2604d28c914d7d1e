// tsv: every undirected edge as two lines, "i\tv\t1\n" and "v\ti\t1\n". Read as
// numbers taken three at a time; the third, a weight, is ignored.
#include "flags.h"
#include "formats/edge_list.h"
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
    if (u == kEndOfInput || v == kEndOfInput) break;
    builder.Add(u, v);
  }
  return builder.Build();
}

void WriteTSV(const Graph* graph) {
  ChangeOutputFile output(flags::output_file);
  ProgressReporter progress("Outputting edges");
  ForEachEdgeOnce(*graph, [&](uint64_t i, node_t v) {
    write(i, '\t', v, '\t', '1', '\n');
    write(v, '\t', i, '\t', '1', '\n');
    progress.tick();
  });
  output.Close();
}

GraphRegisterFormat register_tsv("tsv", ReadTSV, WriteTSV);

}  // namespace
