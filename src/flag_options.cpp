/*
 * Builds the rows that describe command-line options. Each public function fixes the kind and the
 * matching pointer type, then hands both to one shared template that fills the row. A row holds
 * only the address of its variable, so that variable must outlive the row's use.
 */
#include "flag_options.h"

#include <utility>

namespace flags {

namespace {
// T selects the variant alternative, so a pointer type the variant lacks does not compile. Fields
// not set here keep their defaults, such as not required.
template <typename T>
Option Row(std::string names, OptionKind kind, T* variable, std::string description) {
  Option option;
  option.names = std::move(names);
  option.kind = kind;
  option.variable = variable;
  option.description = std::move(description);
  return option;
}
}  // namespace

Option TextOption(std::string names, std::string* variable, std::string description) {
  return Row(std::move(names), OptionKind::kText, variable, std::move(description));
}

Option UintOption(std::string names, uint64_t* variable, std::string description) {
  return Row(std::move(names), OptionKind::kUint, variable, std::move(description));
}

// The pointer type equals that of UintOption, so the kind alone carries the refusal of 0.
Option CountOption(std::string names, uint64_t* variable, std::string description) {
  return Row(std::move(names), OptionKind::kCount, variable, std::move(description));
}

Option DoubleOption(std::string names, double* variable, std::string description) {
  return Row(std::move(names), OptionKind::kDouble, variable, std::move(description));
}

Option ChoiceOption(std::string names, std::string* variable, std::set<std::string> choices,
                    std::string description) {
  Option option = Row(std::move(names), OptionKind::kChoice, variable, std::move(description));
  option.choices = std::move(choices);
  return option;
}

Option FlagOption(std::string names, bool* variable, std::string description) {
  return Row(std::move(names), OptionKind::kFlag, variable, std::move(description));
}

}  // namespace flags
