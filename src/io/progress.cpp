#include "io/progress.h"

#include <iomanip>
#include <iostream>
#include <sstream>
#include <utility>

#include "flags.h"

namespace {
// Takes the time first, then writes name, count and whole milliseconds in
// right-aligned fields of 30, 15 and 10 characters.
void msg(const std::string& name, uint64_t count,
         const std::chrono::steady_clock::time_point& start, char end) {
  const uint64_t elapsed_ms = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count() /
      1000000);
  // Formatted first and written whole: one write to standard error a line.
  std::ostringstream line;
  line << std::setw(30) << name << ": " << std::setw(15) << count
       << "    Time taken: " << std::setw(10) << elapsed_ms << "ms " << end;
  std::cerr << line.str();
}
}  // namespace

ProgressReporter::ProgressReporter(std::string name, uint64_t interval)
    : name_(std::move(name)),
      interval_(interval),
      next_report_(interval),
      start_(std::chrono::steady_clock::now()) {}

ProgressReporter::~ProgressReporter() { Report('\n'); }

void ProgressReporter::Report(char end) const noexcept {
  if (flags::quiet) return;
  try {
    msg(name_, count_, start_, end);
  } catch (...) {
    // Progress is informational; a failing standard error must not end the run.
  }
}
