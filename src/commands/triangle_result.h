#pragma once
// The result lines of both triangle counting commands; the labels have the
// same width.
#include <iostream>

#include "analysis/triangle_count.h"

inline void PrintTriangleResult(const TriangleCount& count) {
  std::cerr << "Triangles:   " << count.triangles << '\n' << std::flush;
  std::cerr << "Computation: " << count.computation << '\n' << std::flush;
}
