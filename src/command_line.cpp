#include "command_line.h"

#include <set>
#include <string>

#include "commands/commands.h"
#include "flag_options.h"
#include "graph/graph.h"
#include "io/run_inputs.h"
#include "util/cpu_count.h"
#include "util/parallel.h"

namespace {
template <typename Map>
std::set<std::string> Keys(const Map& map) {
  std::set<std::string> keys;
  for (const auto& entry : map) keys.insert(entry.first);
  return keys;
}
}  // namespace

void SetupCommandLine(CLI::App& app) {
  ForgetRunInputs();  // a new run: the inputs of an earlier one are no longer read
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
  flags::AddChoiceOption(&app, "--output-format,-F", flags::output_format, Keys(Graph::Writers()),
                         "Format to be written to the output (leave empty to autodetect)");
  flags::threads = 0;
  flags::AddCountOption(&app, "--threads,-t", flags::threads,
                        "Threads of the parallel phases (default: the CPUs this process may use)")
      ->envname("SGRAPH_THREADS");
  flags::lines = false;
  app.add_flag("--lines", flags::lines,
               "Read el or tsv input line by line: skip blank lines and lines starting with # or "
               "%, take each record from the first fields of its line");
  flags::quiet = false;
  app.add_flag("--quiet", flags::quiet, "Print no progress lines");
  // Runs after the options are parsed, before any sub-command.
  app.parse_complete_callback(
      [] { SetThreadCount(flags::threads > 0 ? flags::threads : AvailableCpus()); });

  for (const auto& add_command : Commands::Cmds()) add_command(&app);
}
