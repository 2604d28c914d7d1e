#pragma once
// A ratio of two integers as text with up to nine decimals, rounded half up in
// integer arithmetic: the digits are exact, the same on every machine and at
// every thread count, with no floating-point rounding between the counts and
// the text.
#include <cstdint>
#include <string>

#include "io/decimal.h"

// "0.000000000" to "18446744073709551615.999999999": the longest text.
constexpr unsigned kLongestFraction = kMostDecimalDigits + 10;

// numerator / denominator to `places` decimals (1 to 9), its text written
// from `text`; returns its length. Both below 2^96 and the quotient below
// 2^64; a zero denominator gives 0.
inline unsigned FormatFraction(unsigned __int128 numerator, unsigned __int128 denominator,
                               char* text, unsigned places = 9) {
  uint64_t scale = 1;
  for (unsigned d = 0; d < places; ++d) scale *= 10;
  uint64_t whole = 0, decimals = 0;
  if (denominator != 0) {
    whole = static_cast<uint64_t>(numerator / denominator);
    // The remainder is below 2^96, so ten to the ninth times it stays below 2^127.
    decimals =
        static_cast<uint64_t>((numerator % denominator * scale + denominator / 2) / denominator);
    if (decimals == scale) ++whole, decimals = 0;
  }
  const unsigned whole_digits = DecimalDigits(whole);
  FormatDecimal(whole, text + whole_digits);
  text[whole_digits] = '.';
  char* const end = text + whole_digits + 1 + places;
  char* first = FormatDecimal(decimals, end);
  while (first > text + whole_digits + 1) *--first = '0';
  return whole_digits + 1 + places;
}

inline std::string FractionText(unsigned __int128 numerator, unsigned __int128 denominator,
                                unsigned places = 9) {
  char text[kLongestFraction];
  return std::string(text, FormatFraction(numerator, denominator, text, places));
}
