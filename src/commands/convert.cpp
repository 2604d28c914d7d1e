// convert: reads the graph in its format and writes it unchanged in another.
// Input form: any, read without BIDIRECTIONAL (each edge at its smaller end).
#include "commands/commands.h"
#include "graph/graph.h"

namespace {

Commands::Command Convert() {
  return {"convert", "Converts between different graph formats", {}, [] {
            const std::unique_ptr<Graph> graph = Graph::Read(0);
            Graph::Write(graph.get());
          }};
}

const bool registered = (Commands::Register(Convert), true);

}  // namespace
