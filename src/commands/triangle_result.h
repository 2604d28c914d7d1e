#pragma once
// The result lines of both triangle counting commands; the labels have the
// same width.
#include <string>

#include "analysis/triangle_count.h"
#include "commands/result_lines.h"

inline void PrintTriangleResult(const TriangleCount& count) {
  constexpr int kLabelWidth = 13;  // "Computation:" and a space
  PrintResultLine("Triangles:", std::to_string(count.triangles), kLabelWidth);
  PrintResultLine("Computation:", std::to_string(count.computation), kLabelWidth);
}
