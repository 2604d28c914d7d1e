#include "command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "commands/commands.h"
#include "commands/result_lines.h"
#include "flag_options.h"
#include "formats/input_warnings.h"
#include "graph/graph.h"
#include "io/output.h"
#include "io/run_inputs.h"
#include "util/cpu_count.h"
#include "util/memory_available.h"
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
  flags::json = false;
  flags::member.clear();
  flags::memory = 0;
  flags::temp_dir.clear();
  return {
      flags::TextOption("--input-file,-i,input_file", &flags::input_file,
                        "File to read the graph from"),
      flags::TextOption("--output-file,-o,output_file", &flags::output_file,
                        "Which file the graph should be written to"),
      flags::TextOption("--member", &flags::member,
                        "Path inside a tar or zip input of the member to read (default: the one "
                        "member whose name is a graph file's)"),
      flags::ChoiceOption("--input-format,-f", &flags::input_format, Keys(Graph::Readers()),
                          "Format to be read from input (leave empty to autodetect)"),
      flags::ChoiceOption("--output-format,-F", &flags::output_format, Keys(Graph::Writers()),
                          "Format to be written to the output (leave empty to autodetect)"),
      flags::CountOption("--threads,-t", &flags::threads,
                         "Threads of the parallel phases (default: the CPUs this process may use)")
          .Env("SGRAPH_THREADS")
          .AtMost(kMostThreads, "threads"),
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
      flags::FlagOption("--json", &flags::json,
                        "Print the result lines of each sub-command also as one JSON object on "
                        "one line on standard output when it ends"),
      flags::CountOption("--memory", &flags::memory,
                         "Bytes of memory the run may hold (default: the memory available); "
                         "convert sorts larger inputs in runs on disk"),
      flags::TextOption("--temp-dir", &flags::temp_dir,
                        "Folder of convert's sorted runs (default: TMPDIR, else the output's "
                        "folder)"),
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

// The name a refusal of the option's value gives: its environment variable
// when the value came from there (the option is not on the command line).
std::string ValueSource(const CLI::App* app, const CLI::Option* option) {
  const std::vector<CLI::Option*>& given = app->parse_order();
  if (!option->get_envname().empty() &&
      std::find(given.begin(), given.end(), option) == given.end())
    return option->get_envname();
  return option->get_name(false, true);
}

// An option of exactly one value; `convert` turns the text given into the
// variable, or returns false; `beyond` is the refusal of a value it converted
// (given the text and the value), "" when the value is allowed.
template <typename T>
CLI::Option* AddSingle(
    CLI::App* app, const flags::Option& row, const std::string& type_name,
    std::function<bool(const std::string&, T&)> convert,
    std::function<std::string(const std::string&, const T&)> beyond =
        [](const std::string&, const T&) { return std::string(); }) {
  T& variable = *std::get<T*>(row.variable);
  auto self = std::make_shared<CLI::Option*>(nullptr);
  CLI::Option* option = app->add_option(
      row.names,
      [&variable, app, convert, beyond, self](const CLI::results_t& results) {
        if (HelpRequested(app)) return true;
        const std::string names = ValueSource(app, *self);
        if (results.size() != 1) throw CLI::ArgumentMismatch(names, 1, results.size());
        if (!convert(results[0], variable)) throw CLI::ConversionError(names, results);
        const std::string refusal = beyond(results[0], variable);
        if (!refusal.empty()) throw CLI::ConversionError(names + ": " + refusal);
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

// The refusal of a number above the row's largest value, shown as given.
std::function<std::string(const std::string&, const uint64_t&)> AboveMost(
    const flags::Option& row) {
  return [most = row.most, what = row.most_what](const std::string& text, const uint64_t& value) {
    if (value <= most) return std::string();
    return text + " is more than the " + std::to_string(most) + " " + what + " allowed";
  };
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
      return AddSingle<uint64_t>(app, row, "UINT", ToUint, AboveMost(row));
    case OptionKind::kCount:
      return AddSingle<uint64_t>(
          app, row, "UINT",
          [](const std::string& text, uint64_t& out) { return ToUint(text, out) && out > 0; },
          AboveMost(row));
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

// A required option that a flag of the same sub-command makes optional: the
// other way the parser's refusal names.
struct Alternative {
  const CLI::App* command;
  const CLI::Option* required;
  const CLI::Option* flag;
};

// The rows in their order (the order of the help listing), then the relations
// between them, which name options of the same table.
void AddOptions(CLI::App* app, const std::vector<flags::Option>& rows,
                std::vector<Alternative>& alternatives) {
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
    for (const std::string& name : rows[i].releases)
      alternatives.push_back({app, app->get_option(name), options[i]});
  }
}

// Whether the output named so is standard output: no name, or one that leads
// to the file standard output is (/dev/stdout, /dev/fd/1, the file it was
// redirected to).
bool IsStandardOutput(const std::string& name) {
  struct stat named, out;
  return name.empty() || (stat(name.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
                          named.st_dev == out.st_dev && named.st_ino == out.st_ino);
}

// --json objects and a graph must not share standard output: a script could
// not tell one from the other.
void RefuseJsonBesideGraphOnStandardOutput(const CLI::App& app,
                                           const std::set<std::string>& graph_writers) {
  if (!flags::json || !IsStandardOutput(flags::output_file)) return;
  for (const CLI::App* sub : app.get_subcommands())
    if (graph_writers.count(sub->get_name()) > 0)
      throw CLI::ExcludesError("--json prints its objects on standard output, where " +
                                   sub->get_name() +
                                   " would write the graph: name a file for the graph with -o",
                               CLI::ExitCodes::ExcludesError);
}

// A sub-command's JSON object, printed once it has run to its end.
void RunAndPrintJson(const std::function<void()>& run) {
  ForgetResultLines();
  run();
  if (!flags::json) return;
  const std::string object = ResultLinesAsJson();
  if (object.empty()) return;
  writeBytes(object.data(), object.size());
  writeByte('\n');
  flushOutput();
}

std::string NearSubCommand(const std::string& word, const std::vector<std::string>& names);
bool FileExists(const std::string& path);

// A second file name after an input is taken for the output file: when none of
// the run's sub-commands writes one and the name is not a file but is near a
// sub-command's name ("info degenracy"), the sub-command meant was not run.
void WarnOfAnOutputNoneWrites(CLI::App& app, const std::set<std::string>& graph_writers) {
  if (flags::output_file.empty() || FileExists(flags::output_file)) return;
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->parsed() && graph_writers.count(sub->get_name()) != 0) return;
    names.push_back(sub->get_name());
  }
  const std::string nearest = NearSubCommand(flags::output_file, names);
  if (nearest.empty()) return;
  std::cerr << "Warning: '" + flags::output_file +
                   "' was taken for the output file, which no sub-command of this run writes; "
                   "did you mean the sub-command '" +
                   nearest + "'?\n"
            << std::flush;
}

// Returns the alternatives of the sub-commands' required options.
std::vector<Alternative> SetUpCommandLine(CLI::App& app) {
  ForgetRunInputs();  // a new run: the inputs of an earlier one are no longer read
  ForgetInputWarnings();
  app.set_help_flag("-h,--help", "Print this help message and exit");
  app.set_version_flag("--version", SGRAPH_VERSION, "Print the version and exit");
  app.require_subcommand();
  app.fallthrough();
  std::vector<Alternative> alternatives;
  AddOptions(&app, GlobalOptions(), alternatives);
  std::set<std::string> graph_writers;
  for (const Commands::DescribeFunction describe : Commands::Cmds()) {
    const Commands::Command command = describe();
    CLI::App* sub = app.add_subcommand(command.name, command.description);
    AddOptions(sub, command.options, alternatives);
    sub->callback([run = command.run] { RunAndPrintJson(run); });
    if (command.writes_graph) graph_writers.insert(command.name);
  }
  // Runs after the options are parsed, before any sub-command.
  app.parse_complete_callback([&app, graph_writers] {
    RefuseJsonBesideGraphOnStandardOutput(app, graph_writers);
    WarnOfAnOutputNoneWrites(app, graph_writers);
    SetThreadCount(flags::threads > 0 ? flags::threads : AvailableCpus());
    SetMemoryCap(flags::memory);
    CheckThreadsStart();
    PlanRunInputs(app.get_subcommands().size());
  });
  return alternatives;
}

// The fewest insertions, deletions and substitutions of bytes that turn a into b.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);  // distances from a's prefix to each prefix of b
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The sub-command nearest to `word` (the first in help order among equals),
// or "" when none is near enough to be what was meant.
std::string NearSubCommand(const std::string& word, const std::vector<std::string>& names) {
  std::string nearest;
  size_t nearest_distance = SIZE_MAX;
  for (const std::string& name : names) {
    const size_t distance = EditDistance(word, name);
    if (distance < nearest_distance) nearest = name, nearest_distance = distance;
  }
  return nearest_distance <= std::max<size_t>(2, nearest.size() / 3) ? nearest : "";
}

// "'infoo' is not a sub-command; did you mean 'info'?" for the first word near
// a sub-command, else the first word and every sub-command in help order.
std::string NotASubCommand(const std::vector<std::string>& words,
                           const std::vector<std::string>& names) {
  for (const std::string& word : words) {
    const std::string nearest = NearSubCommand(word, names);
    if (!nearest.empty())
      return "'" + word + "' is not a sub-command; did you mean '" + nearest + "'?";
  }
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return "'" + words[0] + "' is not a sub-command; the sub-commands are: " + list;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The words the application took as its positionals, in order: neither a
// sub-command (one of `names`), nor an option, nor the value that follows an
// option of one value (of the sub-command named last, or a global one).
std::vector<std::string> PositionalWords(CLI::App& app, const std::vector<std::string>& names,
                                         const std::vector<std::string>& words) {
  std::vector<std::string> positionals;
  CLI::App* command = &app;
  for (size_t k = 0; k < words.size(); ++k) {
    const std::string& word = words[k];
    if (word.size() < 2 || word[0] != '-') {
      if (std::find(names.begin(), names.end(), word) != names.end())
        command = app.get_subcommand(word);
      else
        positionals.push_back(word);
      continue;
    }
    const CLI::Option* option = command->get_option_no_throw(word);
    if (option == nullptr) option = app.get_option_no_throw(word);
    if (option != nullptr && option->get_type_size() > 0) ++k;  // its value
  }
  return positionals;
}

// The line the parser's refusal gains, or "": the word that stands where a
// sub-command or an input should, when it is neither, and the other way to
// give a required option.
std::string RefusalHint(const CLI::ParseError& error, CLI::App& app,
                        const std::vector<std::string>& words,
                        const std::vector<Alternative>& alternatives) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(sub->get_name());
  // A sub-command or an input stands at every positional word, the
  // sub-command after the others: the last first. Beyond the positionals (the
  // parser's extras) a word can only be a sub-command. Words naming files are
  // what they seem.
  std::vector<std::string> misplaced;  // in the order they are weighed
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    for (const std::string& word : app.remaining(true))
      if (word.size() < 2 || word[0] != '-') misplaced.push_back(word);
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr ||
             (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
              app.get_subcommands().empty())) {
    misplaced = PositionalWords(app, names, words);
    std::reverse(misplaced.begin(), misplaced.end());
  }
  misplaced.erase(std::remove_if(misplaced.begin(), misplaced.end(), FileExists), misplaced.end());
  if (!misplaced.empty()) return NotASubCommand(misplaced, names);
  for (const Alternative& alternative : alternatives)
    if (alternative.command->parsed() && alternative.required->count() == 0 &&
        alternative.required->get_required())
      return alternative.command->get_name() + " needs " +
             alternative.required->get_name(false, true) + " or, instead, " +
             alternative.flag->get_name(false, true);
  return "";
}

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
  CLI::App app{"", ""};
  const std::vector<Alternative> alternatives = SetUpCommandLine(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const std::string hint =
        RefusalHint(e, app, std::vector<std::string>(argv + 1, argv + argc), alternatives);
    // The parser's message, the hint, then the parser's pointer to --help.
    if (!hint.empty())
      app.failure_message([hint](const CLI::App* a, const CLI::Error& error) {
        const std::string message = CLI::FailureMessage::simple(a, error);
        const size_t first_line = std::string(error.what()).size() + 1;
        return message.substr(0, first_line) + hint + "\n" + message.substr(first_line);
      });
    return app.exit(e);
  }
  return std::nullopt;
}

void RunCommandLine(const std::vector<std::string>& words) {
  CLI::App app{"", ""};
  const std::vector<Alternative> alternatives = SetUpCommandLine(app);
  std::vector<std::string> reversed(words.rbegin(), words.rend());  // taken from the back
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    const std::string hint = RefusalHint(e, app, words, alternatives);
    throw CommandLineError(e.what() + (hint.empty() ? "" : "\n" + hint));
  }
}
