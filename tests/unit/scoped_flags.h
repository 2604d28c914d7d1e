#pragma once
// The global options for the length of one scope: what they held is restored
// at its end, also when an expected error leaves it early.
#include <string>

#include "flags.h"

class ScopedFlags {
 public:
  ScopedFlags()
      : input_file_(flags::input_file),
        output_file_(flags::output_file),
        input_format_(flags::input_format),
        output_format_(flags::output_format) {}
  ~ScopedFlags() {
    flags::input_file = input_file_;
    flags::output_file = output_file_;
    flags::input_format = input_format_;
    flags::output_format = output_format_;
  }
  ScopedFlags(const ScopedFlags&) = delete;
  ScopedFlags& operator=(const ScopedFlags&) = delete;

 private:
  std::string input_file_, output_file_, input_format_, output_format_;
};
