// The shape of a number as strtod reads it, followed byte by byte, against
// strtod itself: a table of the forms and their near misses, and random runs
// of the bytes numbers are made of, fed whole and in two pieces.
#include "io/real_number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// The oracle: strtod reads the whole text.
bool StrtodReadsAll(const std::string& text) {
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

bool Follows(const std::string& text, size_t cut) {
  RealNumberText number;
  number.Feed(Bytes(text), Bytes(text) + cut);
  number.Feed(Bytes(text) + cut, Bytes(text) + text.size());
  return number.IsNumber();
}

TEST(RealNumberText, IsANumberExactlyWhenStrtodReadsTheWholeText) {
  const struct {
    std::string text;
    bool number;
  } cases[] = {
      {"0", true},     {"7", true},          {"-1", true},        {"+2", true},
      {"0.5", true},   {".5", true},         {"5.", true},        {"1e-3", true},
      {"1E+30", true}, {"1.e5", true},       {"0x1p3", true},     {"0X.8P-1", true},
      {"0x1.", true},  {"0xff", true},       {"inf", true},       {"-INFINITY", true},
      {"nan", true},   {"NaN(12_ab)", true}, {"nan()", true},     {"\v1", true},
      {"", false},     {"-", false},         {".", false},        {"1e", false},
      {"1e+", false},  {"0x", false},        {"0x.", false},      {"0x1p", false},
      {"infi", false}, {"nan(", false},      {"nan(a-b)", false}, {"nan)", false},
      {"--1", false},  {"1.5.2", false},     {"0.5x", false},     {"e5", false},
      {"1 2", false},  {"infinityx", false}, {"x", false},        {"1_000", false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(StrtodReadsAll(c.text), c.number) << "the table is wrong about '" << c.text << "'";
    for (size_t cut = 0; cut <= c.text.size(); ++cut)
      EXPECT_EQ(Follows(c.text, cut), c.number) << "'" << c.text << "' cut at " << cut;
  }
  std::mt19937 random(11);
  const std::string alphabet = "0123456789+-.eEpPxXaAfFinfINFtyTYnN()_\v";
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    for (int k = random() % 9; k > 0; --k) text += alphabet[random() % alphabet.size()];
    ASSERT_EQ(Follows(text, text.empty() ? 0 : random() % text.size()), StrtodReadsAll(text))
        << "'" << text << "'";
  }
}

}  // namespace
