#pragma once
// Options as rows of a table: each command, and the application for its global
// options, says what it takes; the command line alone turns the rows into the
// parser, with the error messages and exit codes users see, so that nothing
// else compiles the parser.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "flags.h"

namespace flags {

// Every kind but kFlag takes exactly one value: giving the option twice is the
// parser's "Expected exactly 1 arguments to ..." error, a value that does not
// convert "Could not convert: ..." (naming the environment variable when the
// value came from there), and both yield to a requested --help.
enum class OptionKind {
  kText,    // any text
  kUint,    // an unsigned 64-bit number
  kCount,   // as kUint, refusing 0: a count of at least one
  kDouble,  // a floating-point number
  kChoice,  // one of `choices`, compared exactly
  kFlag,    // no value: true when given
};

struct Option {
  std::string names;  // as the parser takes them: "--save,-s", a positional name without dashes
  OptionKind kind = OptionKind::kText;
  std::variant<std::string*, uint64_t*, double*, bool*> variable;  // set from the value given
  std::string description;
  std::set<std::string> choices;  // kChoice: the values allowed
  bool required = false;
  std::string env_name;               // when set, the variable's value if the option is not given
  std::vector<std::string> excludes;  // options that may not be given beside this one
  std::vector<std::string> needs;     // options this one may only be given beside
  std::vector<std::string> releases;  // kFlag: options no longer required once it is given
  uint64_t most = UINT64_MAX;         // kUint, kCount: the largest value allowed
  std::string most_what;              // what `most` counts, for its refusal ("threads")

  Option& Required() {
    required = true;
    return *this;
  }
  Option& Env(std::string name) {
    env_name = std::move(name);
    return *this;
  }
  Option& Excludes(std::vector<std::string> names) {
    excludes = std::move(names);
    return *this;
  }
  Option& Needs(std::vector<std::string> names) {
    needs = std::move(names);
    return *this;
  }
  Option& Releases(std::vector<std::string> names) {
    releases = std::move(names);
    return *this;
  }
  // A larger value is refused: "-t,--threads: 2000 is more than the 1024
  // threads allowed".
  Option& AtMost(uint64_t largest, std::string what) {
    most = largest;
    most_what = std::move(what);
    return *this;
  }
};

Option TextOption(std::string names, std::string* variable, std::string description);
Option UintOption(std::string names, uint64_t* variable, std::string description);
Option CountOption(std::string names, uint64_t* variable, std::string description);
Option DoubleOption(std::string names, double* variable, std::string description);
Option ChoiceOption(std::string names, std::string* variable, std::set<std::string> choices,
                    std::string description);
Option FlagOption(std::string names, bool* variable, std::string description);

}  // namespace flags
