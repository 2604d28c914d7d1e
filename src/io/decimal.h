#pragma once
// Table-driven decimal digits, shared by the output buffer and the per-thread
// text buffers of the parallel writers, so that both give the same bytes.
#include <array>
#include <cstdint>
#include <cstring>

namespace decimal_detail {

constexpr std::array<char, 3000> MakeThreeDigitTable() {
  std::array<char, 3000> table{};
  for (int r = 0; r < 1000; ++r) {
    table[3 * r] = static_cast<char>('0' + r / 100);
    table[3 * r + 1] = static_cast<char>('0' + r / 10 % 10);
    table[3 * r + 2] = static_cast<char>('0' + r % 10);
  }
  return table;
}
constexpr std::array<char, 200> MakeTwoDigitTable() {
  std::array<char, 200> table{};
  for (int r = 0; r < 100; ++r) {
    table[2 * r] = static_cast<char>('0' + r / 10);
    table[2 * r + 1] = static_cast<char>('0' + r % 10);
  }
  return table;
}
inline constexpr std::array<char, 3000> three_digits = MakeThreeDigitTable();
inline constexpr std::array<char, 200> two_digits = MakeTwoDigitTable();

}  // namespace decimal_detail

// The most digits of a 64-bit value.
constexpr unsigned kMostDecimalDigits = 20;

// Digits of m, filled backwards from `end`; returns the first digit.
inline char* FormatDecimal(uint64_t m, char* end) {
  char* p = end;
  if (m == 0) {
    *--p = '0';
    return p;
  }
  while (m >= 100) {
    const uint64_t r = m % 1000;
    m /= 1000;
    p -= 3;
    std::memcpy(p, &decimal_detail::three_digits[3 * r], 3);
  }
  while (m >= 10) {
    const uint64_t r = m % 100;
    m /= 100;
    p -= 2;
    std::memcpy(p, &decimal_detail::two_digits[2 * r], 2);
  }
  if (m != 0) *--p = static_cast<char>('0' + m);
  return p;
}

inline unsigned DecimalDigits(uint64_t value) {
  unsigned digits = 1;
  for (uint64_t limit = 10; digits < kMostDecimalDigits && value >= limit; limit *= 10) ++digits;
  return digits;
}
