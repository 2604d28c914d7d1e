#pragma once
#include <iostream>
#include <sstream>
#include <string>

// Standard error gathered for one scope, with the times of progress lines cut.
class CapturedProgress {
 public:
  CapturedProgress() : previous_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CapturedProgress() { std::cerr.rdbuf(previous_); }
  std::string Text() const {
    const std::string text = text_.str();
    std::string cut;
    size_t from = 0;
    for (size_t at; (at = text.find("Time taken:", from)) != std::string::npos;) {
      cut.append(text, from, at - from);
      const size_t unit = text.find("ms", at);
      if (unit == std::string::npos) return cut + text.substr(at);  // a line cut short
      from = unit + 2;
    }
    return cut.append(text, from, std::string::npos);
  }

 private:
  std::ostringstream text_;
  std::streambuf* previous_;
};
