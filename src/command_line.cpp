#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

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

// The global options, reset: a process (the unit tests) may build the command
// line more than once. The file and format names are left as they are.
std::vector<flags::Option> GlobalOptions() {
  flags::threads = 0;
  flags::lines = false;
  flags::quiet = false;
  flags::compact = false;
  flags::names = false;
  flags::header = false;
  flags::save_ids.clear();
  return {
      flags::TextOption("--input-file,-i,input_file", &flags::input_file,
                        "File to read the graph from"),
      flags::TextOption("--output-file,-o,output_file", &flags::output_file,
                        "Which file the graph should be written to"),
      flags::ChoiceOption("--input-format,-f", &flags::input_format, Keys(Graph::Readers()),
                          "Format to be read from input (leave empty to autodetect)"),
      flags::ChoiceOption("--output-format,-F", &flags::output_format, Keys(Graph::Writers()),
                          "Format to be written to the output (leave empty to autodetect)"),
      flags::CountOption("--threads,-t", &flags::threads,
                         "Threads of the parallel phases (default: the CPUs this process may use)")
          .Env("SGRAPH_THREADS"),
      flags::FlagOption("--lines", &flags::lines,
                        "Read el or tsv input line by line: skip blank lines and lines starting "
                        "with # or %, take each record from the first fields of its line"),
      flags::FlagOption("--compact", &flags::compact,
                        "Number the node ids that occur in el or tsv input 0..k-1 in ascending "
                        "order (sparse or 1-based ids)"),
      flags::FlagOption("--names", &flags::names,
                        "Read every field of el or tsv input as a name (no blanks, tabs or "
                        "commas), nodes numbered by first appearance; implies --lines")
          .Excludes({"--compact"}),
      flags::FlagOption("--header", &flags::header,
                        "Skip the first line of el or tsv input that is not blank or a comment "
                        "(a CSV header); implies --lines"),
      flags::TextOption("--save-ids", &flags::save_ids,
                        "File of the original id or name of every node, one a line in node "
                        "order; with --compact or --names, per-node outputs name nodes so too"),
      flags::FlagOption("--quiet", &flags::quiet, "Print no progress lines"),
  };
}

// Option callbacks run before the parser looks at help flags; a user asking for
// help must get it even beside a bad value, so value errors wait for that.
bool HelpRequested(const CLI::App* app) {
  while (app->get_parent() != nullptr) app = app->get_parent();
  std::function<bool(const CLI::App*)> any = [&](const CLI::App* a) {
    if (a->get_help_ptr() != nullptr && a->get_help_ptr()->count() > 0) return true;
    for (const CLI::App* sub : a->get_subcommands())
      if (any(sub)) return true;
    return false;
  };
  return any(app);
}

// An option of exactly one value; `convert` turns the text given into the
// variable, or returns false.
template <typename T>
CLI::Option* AddSingle(CLI::App* app, const flags::Option& row, const std::string& type_name,
                       std::function<bool(const std::string&, T&)> convert) {
  T& variable = *std::get<T*>(row.variable);
  auto self = std::make_shared<CLI::Option*>(nullptr);
  CLI::Option* option = app->add_option(
      row.names,
      [&variable, app, convert, self](const CLI::results_t& results) {
        if (HelpRequested(app)) return true;
        const std::string names = (*self)->get_name(false, true);
        if (results.size() != 1) throw CLI::ArgumentMismatch(names, 1, results.size());
        if (!convert(results[0], variable)) throw CLI::ConversionError(names, results);
        return true;
      },
      row.description);
  *self = option;
  option->type_name(type_name);
  option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  option->type_size(1);
  option->expected(1);
  return option;
}

// The parser would wrap "-1" around to 2^64 - 1.
bool ToUint(const std::string& text, uint64_t& out) {
  return text.find('-') == std::string::npos && CLI::detail::lexical_cast(text, out);
}

// "TEXT in {a,b,c}"
std::string ChoiceTypeName(const std::set<std::string>& choices) {
  std::string type_name = "TEXT in {";
  for (auto it = choices.begin(); it != choices.end(); ++it)
    type_name += (it == choices.begin() ? "" : ",") + *it;
  return type_name + "}";
}

// A flag that releases options sets its variable from its own callback, which
// runs before the parser checks what is required.
CLI::Option* AddFlag(CLI::App* app, const flags::Option& row) {
  bool& variable = *std::get<bool*>(row.variable);
  if (row.releases.empty()) return app->add_flag(row.names, variable, row.description);
  return app->add_flag_callback(
      row.names,
      [app, &variable, released = row.releases] {
        variable = true;
        for (const std::string& name : released) app->get_option(name)->required(false);
      },
      row.description);
}

CLI::Option* AddRow(CLI::App* app, const flags::Option& row) {
  using flags::OptionKind;
  switch (row.kind) {
    case OptionKind::kText:
      return AddSingle<std::string>(app, row, "TEXT",
                                    [](const std::string& text, std::string& out) {
                                      out = text;
                                      return true;
                                    });
    case OptionKind::kUint:
      return AddSingle<uint64_t>(app, row, "UINT", ToUint);
    case OptionKind::kCount:
      return AddSingle<uint64_t>(app, row, "UINT", [](const std::string& text, uint64_t& out) {
        return ToUint(text, out) && out > 0;
      });
    case OptionKind::kDouble:
      return AddSingle<double>(app, row, "FLOAT", [](const std::string& text, double& out) {
        return CLI::detail::lexical_cast(text, out);
      });
    case OptionKind::kChoice:
      return AddSingle<std::string>(
          app, row, ChoiceTypeName(row.choices),
          [choices = row.choices](const std::string& text, std::string& out) {
            if (choices.count(text) == 0) return false;
            out = text;
            return true;
          });
    case OptionKind::kFlag:
      return AddFlag(app, row);
  }
  throw std::logic_error("unknown option kind");
}

// The rows in their order (the order of the help listing), then the relations
// between them, which name options of the same table.
void AddOptions(CLI::App* app, const std::vector<flags::Option>& rows) {
  std::vector<CLI::Option*> options;
  for (const flags::Option& row : rows) {
    CLI::Option* option = AddRow(app, row);
    if (row.required) option->required();
    if (!row.env_name.empty()) option->envname(row.env_name);
    options.push_back(option);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    for (const std::string& name : rows[i].excludes) options[i]->excludes(app->get_option(name));
    for (const std::string& name : rows[i].needs) options[i]->needs(app->get_option(name));
  }
}

void SetUpCommandLine(CLI::App& app) {
  ForgetRunInputs();  // a new run: the inputs of an earlier one are no longer read
  app.set_help_flag("-h,--help", "Print this help message and exit");
  app.set_version_flag("--version", SGRAPH_VERSION, "Print the version and exit");
  app.require_subcommand();
  app.fallthrough();
  AddOptions(&app, GlobalOptions());
  // Runs after the options are parsed, before any sub-command.
  app.parse_complete_callback(
      [] { SetThreadCount(flags::threads > 0 ? flags::threads : AvailableCpus()); });
  for (const Commands::DescribeFunction describe : Commands::Cmds()) {
    const Commands::Command command = describe();
    CLI::App* sub = app.add_subcommand(command.name, command.description);
    AddOptions(sub, command.options);
    sub->callback(command.run);
  }
}

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
  CLI::App app{"", ""};
  SetUpCommandLine(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return std::nullopt;
}

void RunCommandLine(std::vector<std::string> words) {
  CLI::App app{"", ""};
  SetUpCommandLine(app);
  std::reverse(words.begin(), words.end());  // the parser takes them from the back
  try {
    app.parse(words);
  } catch (const CLI::ParseError& e) {
    throw CommandLineError(e.what());
  }
}
