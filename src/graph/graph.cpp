#include "graph/graph.h"

#include <stdexcept>
#include <utility>

#include "flags.h"
#include "graph/node_checks.h"
#include "io/archive_input.h"
#include "io/input.h"
#include "util/phase.h"

std::map<std::string, Graph::Reader>& Graph::Readers() {
  static std::map<std::string, Reader> readers_;
  return readers_;
}

std::map<std::string, Graph::Writer>& Graph::Writers() {
  static std::map<std::string, Writer> writers_;
  return writers_;
}

std::set<std::string>& Graph::LineReaders() {
  static std::set<std::string> line_readers_;
  return line_readers_;
}

namespace {
// "el and tsv", "el, mtx and tsv": the formats that take --lines.
std::string LineReaderNames() {
  std::string names;
  uint64_t left = Graph::LineReaders().size();
  for (const std::string& name : Graph::LineReaders())
    names += name + (--left == 0 ? "" : left == 1 ? " and " : ", ");
  return names;
}

// "bel, bin, el": the formats of a registry, for the messages that ask for one.
template <typename Map>
std::string FormatNames(const Map& formats) {
  std::string names;
  for (const auto& entry : formats) names += (names.empty() ? "" : ", ") + entry.first;
  return names;
}

// Whether the name ends in `suffix`, past a compressed suffix.
bool EndsIn(const std::string& name, const std::string& suffix) {
  return FormatFromFileName(name, std::map<std::string, int>{{suffix, 0}}, true) == suffix;
}

// The format that an archive member's name ends in, past a compressed suffix:
// as for a file's name, but after a dot, for the names inside downloaded
// archives are their makers' ("out.arenas-model" is no el file).
std::string FormatFromMemberName(const std::string& path) {
  const std::string format = FormatFromFileName(path, Graph::Readers(), true);
  return !format.empty() && EndsIn(path, "." + format) ? format : "";
}

// The archive members read without --member: a format's name or .txt at the
// end, or KONECT's out.<name>; not the "._" files that macOS adds to archives
// beside each file.
bool IsGraphMember(const std::string& path) {
  const std::string base = path.substr(path.find_last_of('/') + 1);
  if (base.rfind("._", 0) == 0) return false;
  return !FormatFromMemberName(path).empty() || EndsIn(path, ".txt") || base.rfind("out.", 0) == 0;
}

const bool member_rule_set = (SetGraphMemberRule(IsGraphMember), true);

uint64_t entry_limit_for_testing = 0;

}  // namespace

uint64_t NarrowEntryLimit() {
  return entry_limit_for_testing != 0 ? entry_limit_for_testing : kMaxEntries;
}

void SetEntryLimitForTesting(uint64_t entries) { entry_limit_for_testing = entries; }

std::unique_ptr<Graph> Graph::Read(int options) {
  const ScopedPhase phase("reading the graph");
  std::string format = flags::input_format;
  if (format.empty()) format = FormatFromFileName(flags::input_file, Readers(), true);
  // An archive is known by its bytes; the reader takes the input opened here.
  struct CloseAhead {
    ~CloseAhead() { CloseInputOpenedAhead(); }
  } close_ahead;
  if (format.empty() || !flags::member.empty()) {
    const std::string member = OpenInputAhead();  // refuses --member beside input of no archive
    if (format.empty()) format = FormatFromMemberName(member);
  }
  if (format.empty())
    throw std::runtime_error(
        "Could not detect input format: !format.empty()\nName the input format with -f (one of " +
        FormatNames(Readers()) +
        "); for downloaded edge lists with comment lines use -f el --lines");
  if (Readers().count(format) == 0)
    throw std::runtime_error("Invalid input format: Readers().count(format)");
  const std::string line_option = flags::FirstLineReaderOption();
  if (!line_option.empty() && LineReaders().count(format) == 0)
    throw std::runtime_error(line_option + " reads " + LineReaderNames() + " input only, not " +
                             format);
  try {
    return Readers().at(format)(options);
  } catch (...) {
    // Damaged compressed input wins over the errors it causes.
    RaiseDamageOfFailedInput();
    throw;
  }
}

void Graph::Write(const Graph* graph) {
  const ScopedPhase phase("writing the graph");
  std::string format = flags::output_format;
  if (format.empty()) format = FormatFromFileName(flags::output_file, Writers(), false);
  if (format.empty()) {
    const std::string where = flags::output_file.empty()
                                  ? "The graph goes to standard output, which has no file name"
                                  : flags::output_file + ": the name ends in no format's name";
    throw std::runtime_error("Could not detect output format: !format.empty()\n" + where +
                             "; name the output format with -F (one of " + FormatNames(Writers()) +
                             ")");
  }
  if (Writers().count(format) == 0)
    throw std::runtime_error("Invalid output format: Writers().count(format)");
  Writers().at(format)(graph);
}

void Graph::CheckNode(uint64_t i) const {
  CheckBelow(i, size(), [&] { return NotBelowSize(i, size()); });
}

GraphRegisterFormat::GraphRegisterFormat(const std::string& name, Graph::Reader reader,
                                         Graph::Writer writer, bool reads_lines) {
  Graph::Readers()[name] = std::move(reader);
  Graph::Writers()[name] = std::move(writer);
  if (reads_lines) Graph::LineReaders().insert(name);
}
