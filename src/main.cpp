// Entry point: builds the command line from the global options and the
// registered sub-commands, parses it, and runs the named sub-commands in order.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <set>
#include <string>

#include "commands/commands.h"
#include "flags.h"
#include "graph/graph.h"
#include "io/output.h"

namespace {

template <typename Map>
std::set<std::string> Keys(const Map& map) {
  std::set<std::string> keys;
  for (const auto& entry : map) keys.insert(entry.first);
  return keys;
}

int Run(int argc, char** argv) {
  CLI::App app{"", ""};
  app.set_help_flag("-h,--help", "Print this help message and exit");
  app.set_version_flag("--version", SGRAPH_VERSION, "Print the version and exit");
  app.require_subcommand();
  app.fallthrough();

  flags::AddOption(&app, "--input-file,-i,input_file", flags::input_file,
                   "File to read the graph from");
  flags::AddOption(&app, "--output-file,-o,output_file", flags::output_file,
                   "Which file the graph should be written to");
  flags::AddChoiceOption(&app, "--input-format,-f", flags::input_format, Keys(Graph::Readers()),
                         "Format to be read from input (leave empty to autodetect)");
  flags::AddChoiceOption(&app, "--output-format,-F", flags::output_format,
                         Keys(Graph::Writers()),
                         "Format to be written to the output (leave empty to autodetect)");

  for (const auto& add_command : Commands::Cmds()) add_command(&app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  // Pending graph output goes to standard output at the end; a failed write
  // there must not pass as success.
  FinishOutput();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n' << std::flush;
    return 1;
  }
}
