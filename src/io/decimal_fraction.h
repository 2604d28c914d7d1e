#pragma once
// A ratio of two integers as text with nine decimals, rounded half up in
// integer arithmetic: the digits are exact, the same on every machine and at
// every thread count, with no floating-point rounding between the counts and
// the text.
#include <cstdint>
#include <string>

#include "io/decimal.h"

// "0.000000000" to "18446744073709551615.999999999": the longest text.
constexpr unsigned kLongestFraction = kMostDecimalDigits + 10;

// numerator / denominator to nine decimals, its text written from `text`;
// returns its length. Both below 2^96 and the quotient below 2^64; a zero
// denominator gives 0.
inline unsigned FormatFraction(unsigned __int128 numerator, unsigned __int128 denominator,
                               char* text) {
  constexpr uint64_t kScale = 1000000000;
  uint64_t whole = 0, decimals = 0;
  if (denominator != 0) {
    whole = static_cast<uint64_t>(numerator / denominator);
    // The remainder is below 2^96, so ten to the ninth times it stays below 2^127.
    decimals =
        static_cast<uint64_t>((numerator % denominator * kScale + denominator / 2) / denominator);
    if (decimals == kScale) ++whole, decimals = 0;
  }
  const unsigned whole_digits = DecimalDigits(whole);
  FormatDecimal(whole, text + whole_digits);
  text[whole_digits] = '.';
  char* const end = text + whole_digits + 10;
  char* first = FormatDecimal(decimals, end);
  while (first > text + whole_digits + 1) *--first = '0';
  return whole_digits + 10;
}

inline std::string FractionText(unsigned __int128 numerator, unsigned __int128 denominator) {
  char text[kLongestFraction];
  return std::string(text, FormatFraction(numerator, denominator, text));
}
