#include "formats/input_warnings.h"

#include <iostream>
#include <set>
#include <utility>

namespace {

// The kinds and inputs warned of: a few a run, whatever the inputs hold.
std::set<std::pair<std::string, std::string>>& Given() {
  static std::set<std::pair<std::string, std::string>> given;
  return given;
}

}  // namespace

void WarnOnceThisRun(const std::string& kind, const std::string& input, const std::string& text) {
  if (!Given().insert({kind, input}).second) return;
  std::cerr << "Warning: " + text + "\n" << std::flush;
}

void ForgetInputWarnings() { Given().clear(); }
