#pragma once
// numerator / denominator with `decimals` decimals as written by hand: digit
// by digit, then half a unit of the last digit or more carried up through the
// digits; 0 when the denominator is 0.
#include <cstdint>
#include <string>

inline std::string LongDivision(uint64_t numerator, uint64_t denominator, int decimals) {
  if (denominator == 0) return "0." + std::string(decimals, '0');
  std::string digits = std::to_string(numerator / denominator);
  unsigned __int128 rest = numerator % denominator;
  for (int d = 0; d < decimals; ++d) {
    rest *= 10;
    digits += static_cast<char>('0' + rest / denominator);
    rest %= denominator;
  }
  if (2 * rest >= denominator) {
    size_t at = digits.size();
    while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (at == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[at - 1];
  }
  const size_t point = digits.size() - decimals;
  return digits.substr(0, point) + "." + digits.substr(point);
}
