#include "flag_options.h"

#include <functional>
#include <memory>

namespace flags {

namespace {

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

// `convert` turns the single given text into the variable, or returns false.
template <typename T>
CLI::Option* AddSingle(CLI::App* app, const std::string& name, T& variable,
                       const std::string& description, const std::string& type_name,
                       std::function<bool(const std::string&, T&)> convert) {
  auto self = std::make_shared<CLI::Option*>(nullptr);
  CLI::Option* option = app->add_option(
      name,
      [&variable, app, convert, self](const CLI::results_t& results) {
        if (HelpRequested(app)) return true;
        const std::string names = (*self)->get_name(false, true);
        if (results.size() != 1) throw CLI::ArgumentMismatch(names, 1, results.size());
        if (!convert(results[0], variable)) throw CLI::ConversionError(names, results);
        return true;
      },
      description);
  *self = option;
  option->type_name(type_name);
  option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  option->type_size(1);
  option->expected(1);
  return option;
}

}  // namespace

CLI::Option* AddOption(CLI::App* app, const std::string& name, std::string& variable,
                       const std::string& description) {
  return AddSingle<std::string>(app, name, variable, description, "TEXT",
                                [](const std::string& text, std::string& out) {
                                  out = text;
                                  return true;
                                });
}

CLI::Option* AddOption(CLI::App* app, const std::string& name, uint64_t& variable,
                       const std::string& description) {
  return AddSingle<uint64_t>(app, name, variable, description, "UINT",
                             [](const std::string& text, uint64_t& out) {
                               // The parser would wrap "-1" around to 2^64 - 1.
                               if (text.find('-') != std::string::npos) return false;
                               return CLI::detail::lexical_cast(text, out);
                             });
}

CLI::Option* AddCountOption(CLI::App* app, const std::string& name, uint64_t& variable,
                            const std::string& description) {
  return AddSingle<uint64_t>(app, name, variable, description, "UINT",
                             [](const std::string& text, uint64_t& out) {
                               if (text.find('-') != std::string::npos) return false;
                               return CLI::detail::lexical_cast(text, out) && out > 0;
                             });
}

CLI::Option* AddOption(CLI::App* app, const std::string& name, double& variable,
                       const std::string& description) {
  return AddSingle<double>(
      app, name, variable, description, "FLOAT",
      [](const std::string& text, double& out) { return CLI::detail::lexical_cast(text, out); });
}

CLI::Option* AddChoiceOption(CLI::App* app, const std::string& name, std::string& variable,
                             std::set<std::string> choices, const std::string& description) {
  std::string type_name = "TEXT in {";
  for (auto it = choices.begin(); it != choices.end(); ++it)
    type_name += (it == choices.begin() ? "" : ",") + *it;
  type_name += "}";
  return AddSingle<std::string>(app, name, variable, description, type_name,
                                [choices](const std::string& text, std::string& out) {
                                  if (choices.count(text) == 0) return false;
                                  out = text;
                                  return true;
                                });
}

}  // namespace flags
