// The shape look of the number-stream readers on the first bytes of an input:
// the mistakes it names, and the inputs that fit their format, which it must
// leave alone; the bel reader's bytes after its records.
#include "formats/shape_warning.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The result holds the address of the string's own buffer, so the string must stay alive and
// unchanged while the span is in use. The callers below pass a parameter or a row of a local
// table, and both outlive the call to ShapeWarning.
Span<unsigned char> Bytes(const std::string& text) {
  // Through unsigned char a byte of a UTF-8 name such as 0xce reads as 206, where a signed char
  // would give a negative number. The length travels with the pointer, so an empty input is simply
  // a span of size 0.
  return Span<unsigned char>(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// What the warning says after the input's name, up to its first comma or
// semicolon; "" for no warning.
std::string Kind(const std::string& text, TextLayout layout) {
  // The input's name is one character on purpose: the cut below counts on the message starting
  // with "g ".
  const auto warning = ShapeWarning("g", Bytes(text), layout);
  if (!warning) return "";
  // 2 is the length of "g ". For "g has 4 fields a line, as in ..." the first comma is at index
  // 21, so 19 characters from index 2 are kept: "has 4 fields a line". Commas in the quoted input
  // line come later and do not matter. With neither mark in the message, npos - 2 is still a huge
  // count, and substr keeps everything to the end.
  return warning->substr(2, warning->find_first_of(",;") - 2);
}

// Rows come in near pairs that mark where a warning starts. In el, four whole numbers a line may
// be two records and pass, but a decimal or a minus sign among them makes them 4 fields; three a
// line are reported even when whole. One complete line is not enough evidence, nor is a second one
// that lacks its line end. For nde and oly the first line is left out of the comparison.
TEST(ShapeWarning, NamesTheMistakesAndLeavesInputsThatFitTheirFormatAlone) {
  const auto el = TextLayout::kEl, tsv = TextLayout::kTsv, nde = TextLayout::kNde,
             oly = TextLayout::kOly;
  // A std::string and not a literal, so that the oly row can append " after its header" to it.
  const std::string names = "has names for node ids";
  // An empty kind means that no warning may be given.
  const struct {
    const char* what;
    TextLayout layout;
    std::string input;
    std::string kind;
  } cases[] = {
      {"el", el, "0 1\n1 2\n", ""},
      {"el, two records a line", el, "0 1 2 3\n4 5 6 7\n", ""},
      {"el, lines of different counts", el, "0 1 2\n3 4\n", ""},
      {"el, CRLF and trailing blanks", el, "0\t1 \r\n1\t2\t\r\n", ""},
      {"el, CR ends", el, "0 1\r1 2\r2 3\r", ""},
      {"el, CR ends and a line feed late", el, "0 1\r1 2\r2 3\n", ""},
      {"el of weights, CR ends", el, "0 1 1\r1 2 1\r", "has 3 fields a line"},
      {"el, comment and blank lines", el, "# 1 2 3\n% 4 5 6\n\n \r\n0 1\n1 2\n", ""},
      {"el, semicolons", el, "1;2;3\n4;5;6\n", ""},
      {"el, quoted CSV", el, "\"1\",\"2\"\n\"3\",\"4\"\n", ""},
      {"el, a header row", el, "FromNodeId\tToNodeId\n0\t1\n", ""},
      {"el, decimals in two fields", el, "0.5 1\n1.5 2\n", ""},
      {"one line", el, "1 2 0.5 7\n", ""},
      {"a second line without a line feed", el, "1 2 0.5 7\n2 3 0.5 8", ""},
      {"empty", el, "", ""},
      {"weights and timestamps", el, "1 2 0.5 1217567877\n2 3 0.5 1217567999\n",
       "has 4 fields a line"},
      {"weights", el, "0 1 1\n1 2 1\n", "has 3 fields a line"},
      {"signed weights", el, "0 1 -1 3\n1 2 1 4\n", "has 4 fields a line"},
      {"CSV with weights", el, "0,1,0.5,7\n1,2,0.5,8\n", "has 4 fields a line"},
      {"weights after comments", el, "# u v w\n0 1 1\n1 2 1\n", "has 3 fields a line"},
      {"el of names", el, "alice\tbob\nbob\tcarol\n", names},
      {"el of UTF-8 names", el, "\xce\xb1 \xce\xb2\n\xce\xb2 \xce\xb3\n", names},
      {"el, names with digits", el, "user1 user2\nuser2 user3\n", names},
      {"el, one line of names", el, "0 1\nalice bob\n", ""},
      {"tsv", tsv, "0\t1\t1\n1\t0\t1\n", ""},
      {"tsv, CRLF", tsv, "0\t1\t1\r\n1\t0\t1\r\n", ""},
      {"tsv, CR ends", tsv, "0\t1\t1\r1\t0\t1\r0 2 1\n", ""},
      {"tsv of two columns, CR ends", tsv, "3466\t937\r3466\t5233\r", "has 2 fields a line"},
      {"tsv, two records a line", tsv, "0 1 1 1 0 1\n0 2 1 2 0 1\n", ""},
      {"tsv, lines of different counts", tsv, "0 1\n2 3 1\n", ""},
      {"tsv of two columns", tsv, "3466\t937\n3466\t5233\n", "has 2 fields a line"},
      {"tsv of names", tsv, "alice\tbob\t1\nbob\tcarol\t1\n", names},
      {"tsv of two columns of names", tsv, "alice\tbob\nbob\tcarol\n", names},
      {"nde", nde, "5\n0 2\n1 3\n2 3\n", ""},
      {"nde on one line", nde, "2 0 1 1 1 0 1\n", ""},
      {"nde, extra columns", nde, "3\n0 1 7\n1 2 7\n", "has 3 fields a line after its node count"},
      {"oly", oly, "5 6\n0 1\n0 2\n", ""},
      {"oly, one edge", oly, "5 6\n0 1 0.5\n", ""},
      {"oly, weights", oly, "5 3\n0 1 0.5\n1 2 0.5\n", "has 3 fields a line after its header"},
      {"oly of names", oly, "3 2\na b\nb c\n", names + " after its header"},
  };
  // EXPECT and not ASSERT: a failing row is reported by its label and the remaining rows still
  // run.
  for (const auto& c : cases) EXPECT_EQ(Kind(c.input, c.layout), c.kind) << c.what;
}

// Kind drops the quoted line and the advice, so here the whole message is compared. The quote is
// the first line after any header, without its CR, and a long one is cut: of "0 1 " and 70 twos, 4
// + 56 = 60 characters stay before the "...".
TEST(ShapeWarning, SaysWhatTheFileProbablyIsAndTheOptionThatReadsIt) {
  const struct {
    TextLayout layout;
    std::string input;
    std::string warning;
  } cases[] = {
      {TextLayout::kEl, "1 2 0.5 1217567877\n2 3 0.5 1217567999\n",
       "g has 4 fields a line, as in '1 2 0.5 1217567877': probably edges with more columns; el "
       "reads every number as a node id (use --lines to take the first two fields of each line)"},
      {TextLayout::kTsv, "3466\t937\r\n3466\t5233\r\n",
       "g has 2 fields a line, as in '3466\t937': probably an edge list of two columns; tsv reads "
       "three numbers an edge, the third a weight (use -f el to read it)"},
      {TextLayout::kEl, "alice bob\nbob carol\n",
       "g has names for node ids, as in 'alice bob'; el reads only the digits in them (use "
       "--names to read each field as a name)"},
      {TextLayout::kTsv, "alice\tbob\nbob\tcarol\n",
       "g has names for node ids, as in 'alice\tbob'; tsv reads only the digits in them (use -f "
       "el --names to read each field as a name)"},
      {TextLayout::kOly, "5 3\n0 1 0.5\n1 2 0.5\n",
       "g has 3 fields a line after its header, as in '0 1 0.5': probably edges with more "
       "columns; oly reads every number as a node id (use -f el --lines --header to skip the "
       "header and take the first two fields of each line)"},
      {TextLayout::kNde, "3\n0 1 7\n1 2 7\n",
       "g has 3 fields a line after its node count, as in '0 1 7'; nde reads every number in "
       "turn as a node id or a degree, two a line"},
      {TextLayout::kEl, "0 1 " + std::string(70, '2') + "\n0 1 2\n",
       "g has 3 fields a line, as in '0 1 " + std::string(56, '2') +
           "...': probably edges with more columns; el reads every number as a node id (use "
           "--lines to take the first two fields of each line)"},
  };
  // value_or turns a missing warning into an empty text, which fails as a readable mismatch
  // instead of reading an empty optional.
  for (const auto& c : cases)
    EXPECT_EQ(ShapeWarning("g", Bytes(c.input), c.layout).value_or(""), c.warning) << c.input;
}

// The rows follow from a count of 4 bytes and records of 8 bytes each. 2 records end at 4 + 16 =
// 20, so 20 bytes give no warning and 21 leave "1 byte", in the singular. 68 records end at 548,
// and 812 - 548 = 264.
TEST(BelSurplusWarning, NamesTheBytesAfterTheRecordsItsCountGives) {
  // Only the two sizes are needed, so no bel file is written for these rows.
  const struct {
    uint64_t file_bytes, records;
    std::string warning;
  } cases[] = {
      {4, 0, ""},
      {20, 2, ""},
      {8, 0,
       "g has 4 bytes after the 0 records its count gives, which bel ignores; is it a bin file? "
       "(use -f bin to read it as one)"},
      {21, 2,
       "g has 1 byte after the 2 records its count gives, which bel ignores; is it a bin file? "
       "(use -f bin to read it as one)"},
      {812, 68,
       "g has 264 bytes after the 68 records its count gives, which bel ignores; is it a bin "
       "file? (use -f bin to read it as one)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BelSurplusWarning("g", c.file_bytes, c.records).value_or(""), c.warning)
        << c.file_bytes << " bytes, " << c.records << " records";
}

}  // namespace
