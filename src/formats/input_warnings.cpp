#include "formats/input_warnings.h"

#include <iostream>
#include <set>

namespace {

std::set<std::string>& Given() {
  static std::set<std::string> given;
  return given;
}

}  // namespace

void WarnOnceThisRun(const std::string& text) {
  if (!Given().insert(text).second) return;
  std::cerr << "Warning: " + text + "\n" << std::flush;
}

void ForgetInputWarnings() { Given().clear(); }
