#pragma once
// Progress of long loops on standard error: a line rewritten in place every
// `interval` steps, and a final line with the total and the elapsed time;
// nothing with --quiet (flags::quiet).
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

class ProgressReporter {
 public:
  explicit ProgressReporter(std::string name, uint64_t interval = 8192);
  ~ProgressReporter();
  ProgressReporter(const ProgressReporter&) = delete;
  ProgressReporter& operator=(const ProgressReporter&) = delete;

  // One step. Comparing with the next reporting point costs the same as the
  // remainder test and prints on exactly the same counts.
  void tick() {
    if (++count_ == next_report_) {
      Report('\r');
      next_report_ += interval_;
    }
  }
  // The same as `steps` ticks, with the same lines. Parallel loops call it
  // from their threads as chunks finish: the count only grows, so the lines
  // are those of the ticks, in the same order, whatever order chunks end in.
  void advance(uint64_t steps) {
    const std::lock_guard<std::mutex> lock(mutex_);
    while (steps >= next_report_ - count_) {
      steps -= next_report_ - count_;
      count_ = next_report_;
      Report('\r');
      next_report_ += interval_;
    }
    count_ += steps;
  }
  uint64_t count() const { return count_; }

 private:
  void Report(char end) const noexcept;

  std::string name_;
  uint64_t count_ = 0;
  uint64_t interval_;
  uint64_t next_report_;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
};
