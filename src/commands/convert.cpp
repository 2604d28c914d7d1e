// convert: reads the graph in its format and writes it unchanged in another.
// Input form: any, read without BIDIRECTIONAL (each edge at its smaller end);
// records that memory cannot hold are sorted in runs on disk (RUNS_ON_DISK).
#include "commands/commands.h"
#include "flags.h"
#include "graph/graph.h"
#include "io/output_file.h"

namespace {

Commands::Command Convert() {
  Commands::Command command{"convert", "Converts between different graph formats", {}, [] {
                              // The graph and its ids replace the old files together, once both are
                              // written.
                              OutputBatch files({flags::output_file, flags::save_ids});
                              const std::unique_ptr<Graph> graph =
                                  Graph::Read(GraphReadOptions::RUNS_ON_DISK);
                              Graph::Write(graph.get());
                              files.Commit();
                            }};
  command.writes_graph = true;
  return command;
}

const bool registered = (Commands::Register(Convert), true);

}  // namespace
