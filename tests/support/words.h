#pragma once
// Binary test inputs: 32-bit words in little-endian byte order, as the binary
// graph formats store them.
#include <cstdint>
#include <string>
#include <vector>

inline std::string Words(const std::vector<uint32_t>& words) {
  std::string bytes;
  for (const uint32_t word : words)
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>(word >> (8 * k) & 0xFF);
  return bytes;
}
