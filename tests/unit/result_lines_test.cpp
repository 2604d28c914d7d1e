// The result lines' keys, the rounding of their decimals against long
// division, and the JSON object of the lines kept: its exact text and what a
// JSON parser reads back from it.
#include "commands/result_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "io/decimal_fraction.h"
#include "long_division.h"

namespace {

// The keys come from the printed labels: letters go to lower case, the closing colon is dropped,
// and spaces and hyphens both become underscores, so "Self-loops dropped:" gives
// self_loops_dropped.
TEST(ResultKey, LowerCaseWithUnderscoresAndNoColon) {
  const struct {
    const char* label;
    const char* key;
  } cases[] = {
      {"Nodes:", "nodes"},
      {"Self-loops dropped:", "self_loops_dropped"},
      {"K-core size:", "k_core_size"},
      {"Largest component edges:", "largest_component_edges"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultKey(c.label), c.key) << c.label;
}

// The fixed texts pin both routines before they are compared with each other, since two that
// shared a mistake would still agree. A zero denominator gives zero at full width, and UINT64_MAX
// to nine decimals would overflow if the numerator were scaled in 64 bits.
TEST(FractionText, AgreesWithLongDivisionRoundingHalfUp) {
  const struct {
    uint64_t numerator, denominator;
    unsigned decimals;
    const char* text;
  } cases[] = {
      {12, 5, 2, "2.40"},
      {1, 8, 2, "0.13"},  // half a hundredth rounds up
      {999, 1000, 2, "1.00"},
      {2, 3, 9, "0.666666667"},
      {2, 159600, 9, "0.000012531"},
      {5, 0, 9, "0.000000000"},
      {UINT64_MAX, 1, 9, "18446744073709551615.000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FractionText(c.numerator, c.denominator, c.decimals), c.text) << c.numerator;
    EXPECT_EQ(LongDivision(c.numerator, c.denominator, c.decimals), c.text) << c.numerator;
  }
  std::mt19937_64 random(21);
  for (int round = 0; round < 20000; ++round) {
    // The shift of 0 to 63 bits spreads the values over all magnitudes; a shift of 63 leaves only
    // 0 or 1, so zero denominators can turn up here too.
    const uint64_t denominator = random() >> (random() % 64);
    const uint64_t numerator = random() >> (random() % 64);
    const unsigned decimals = 1 + static_cast<unsigned>(random() % 9);
    ASSERT_EQ(FractionText(numerator, denominator, decimals),
              LongDivision(numerator, denominator, decimals))
        << numerator << " / " << denominator << " to " << decimals;
  }
}

TEST(ResultLinesAsJson, TheLinesSinceTheyWereForgottenInTheOrderPrinted) {
  testing::internal::CaptureStderr();
  // Forgetting drops this line from the JSON only: it has already gone to stderr and is expected
  // there below.
  PrintResultLine("Stale:", "1", 10);
  ForgetResultLines();
  // With no lines kept the text is empty, not "{}".
  EXPECT_EQ(ResultLinesAsJson(), "");
  PrintResultLine("Nodes:", "18446744073709551615", 10);
  PrintResultLine("Average:", "1.50", 10);
  PrintResultLine("Density:", "0.000000000", 10);
  PrintResultLine("Zeros:", "007", 10);
  PrintResultLine("Said:", "a \"b\"", 10);
  // The label is padded to 14 characters and each value is right-aligned in 12, so 13 spaces stand
  // between the colon and the 4.
  PrintResultColumns("K-core size:", {4, 5}, 14, 12);
  PrintResultColumns("Empty:", {}, 14, 12);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Stale:    1\n"
            "Nodes:    18446744073709551615\n"
            "Average:  1.50\n"
            "Density:  0.000000000\n"
            "Zeros:    007\n"
            "Said:     a \"b\"\n"
            "K-core size:             4           5\n"
            "Empty:        \n");
  // Numbers keep the digits of their text; what is no JSON number is a string.
  const std::string text = ResultLinesAsJson();
  EXPECT_EQ(text,
            "{\"nodes\":18446744073709551615,\"average\":1.50,\"density\":0.000000000,"
            "\"zeros\":\"007\",\"said\":\"a \\\"b\\\"\",\"k_core_size\":[4,5],\"empty\":[]}");
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
  // Read as an integer because a double, with 53 bits of precision, could not hold this value
  // exactly.
  EXPECT_EQ(parsed["nodes"].get<uint64_t>(), UINT64_MAX);
  EXPECT_EQ(parsed["average"].get<double>(), 1.5);
  EXPECT_EQ(parsed["said"].get<std::string>(), "a \"b\"");
  EXPECT_EQ(parsed["k_core_size"].get<std::vector<uint64_t>>(), (std::vector<uint64_t>{4, 5}));
  // The kept lines outlive the calls that print them, so they are cleared for whatever runs next
  // in this process.
  ForgetResultLines();
}

}  // namespace
