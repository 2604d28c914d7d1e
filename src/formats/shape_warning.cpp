/*
 * Judges from the first data lines of an input whether its text fits the layout it is about to be
 * read as, and words a warning when it does not. DataLines cuts the bytes into lines and fields,
 * ShapeWarning tests the first two lines for names and then for a misfitting field count, and
 * NamesWarning or ColumnsWarning builds the message. The bel check stands apart and compares only
 * sizes. The two WarnIf functions pass a finding on to WarnOnceThisRun; the others only return
 * text.
 */
#include "formats/shape_warning.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/input_warnings.h"
#include "io/text_lines.h"

namespace {

using Fields = std::vector<std::string_view>;

// The fields are views into `line`, so they live only as long as its bytes. A run of separators
// counts as one, so no field is ever empty, and a blank line gives no fields at all.
Fields SplitFields(std::string_view line) {
  Fields fields;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsFieldSeparator(line[at])) ++at;
    const size_t begin = at;
    while (at < line.size() && !IsFieldSeparator(line[at])) ++at;
    // Trailing separators leave `begin` at the end of the line, where there is no field to add.
    if (at > begin) fields.push_back(line.substr(begin, at - begin));
  }
  return fields;
}

// `fields` must not be empty: DataLines tests that first, and SplitFields never yields an empty
// field, so both indexes exist.
bool IsComment(const Fields& fields) { return IsCommentStart(fields[0][0]); }

// Both members view the bytes handed to DataLines and must not outlive them; the warnings copy
// what they quote into strings of their own.
struct DataLine {
  std::string_view text;
  Fields fields;
};

// The first `count` data lines of `bytes`, fewer when it holds fewer.
std::vector<DataLine> DataLines(std::string_view bytes, size_t count) {
  std::vector<DataLine> lines;
  const auto* const end = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size();
  for (const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
       lines.size() < count;) {
    const unsigned char* const line_end = FindLineEnd(at, end);
    // This is also the loop's exit at the end of the bytes. Text without a line end after it is
    // dropped, because the block may have cut it short and its field count would then mislead.
    if (line_end == end) break;
    const std::string_view text(reinterpret_cast<const char*>(at),
                                static_cast<size_t>(line_end - at));
    at = PastLineEnd(line_end, end);
    Fields fields = SplitFields(text);
    if (!fields.empty() && !IsComment(fields)) lines.push_back({text, std::move(fields)});
  }
  return lines;
}

// One letter anywhere is enough, so "12a" and "1e5" count as names while "-3" and "0.5" do not.
bool IsName(std::string_view field) {
  return std::any_of(field.begin(), field.end(), [](char c) {
    // Plain char may be signed, which would make the bytes from 128 up negative and fail the
    // comparison.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 128 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
  });
}

bool AllDigits(const Fields& fields) {
  return std::all_of(fields.begin(), fields.end(), [](std::string_view field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
  });
}

// The line as the warning quotes it: without its trailing blanks, cut short when long.
std::string Quoted(std::string_view text) {
  constexpr size_t kLongest = 60;
  while (!text.empty() && IsFieldSeparator(text.back())) text.remove_suffix(1);
  const bool cut = text.size() > kLongest;
  return "'" + std::string(text.substr(0, kLongest)) + (cut ? "..." : "") + "'";
}

const char* FormatName(TextLayout layout) {
  switch (layout) {
    case TextLayout::kEl:
      return "el";
    case TextLayout::kTsv:
      return "tsv";
    case TextLayout::kNde:
      return "nde";
    case TextLayout::kOly:
      return "oly";
  }
  return "";
}

// Where the looked-at lines are, for the layouts with a header line.
const char* AfterHeader(TextLayout layout) {
  switch (layout) {
    case TextLayout::kNde:
      return " after its node count";
    case TextLayout::kOly:
      return " after its header";
    default:
      return "";
  }
}

// `two_columns` matters only to tsv: with two fields a line the hint also has to switch the format
// to el, otherwise --names alone is enough.
std::string NamesWarning(const std::string& name, const DataLine& first, TextLayout layout,
                         bool two_columns) {
  std::string hint;
  switch (layout) {
    case TextLayout::kEl:
      hint = " (use --names to read each field as a name)";
      break;
    case TextLayout::kTsv:
      hint = two_columns ? " (use -f el --names to read each field as a name)"
                         : " (use --names to read each field as a name)";
      break;
    case TextLayout::kOly:
      hint = " (use -f el --header --names to skip the header and read each field as a name)";
      break;
    case TextLayout::kNde:
      break;
  }
  return name + " has names for node ids" + AfterHeader(layout) + ", as in " + Quoted(first.text) +
         "; " + FormatName(layout) + " reads only the digits in them" + hint;
}

// Call it only after TooManyFields held: the count quoted is the first line's, which the second
// line then shares. The el text follows the switch, so its case just breaks out.
std::string ColumnsWarning(const std::string& name, const DataLine& first, TextLayout layout) {
  const std::string fields = std::to_string(first.fields.size()) + " fields a line";
  const std::string example = ", as in " + Quoted(first.text);
  switch (layout) {
    case TextLayout::kTsv:
      return name + " has " + fields + example +
             ": probably an edge list of two columns; tsv reads three numbers an edge, the "
             "third a weight (use -f el to read it)";
    case TextLayout::kNde:
      return name + " has " + fields + AfterHeader(layout) + example +
             "; nde reads every number in turn as a node id or a degree, two a line";
    case TextLayout::kOly:
      return name + " has " + fields + AfterHeader(layout) + example +
             ": probably edges with more columns; oly reads every number as a node id (use -f "
             "el --lines --header to skip the header and take the first two fields of each "
             "line)";
    case TextLayout::kEl:
      break;
  }
  return name + " has " + fields + example +
         ": probably edges with more columns; el reads every number as a node id (use --lines "
         "to take the first two fields of each line)";
}

bool TooManyFields(const DataLine& first, const DataLine& second, TextLayout layout) {
  const size_t count = first.fields.size();
  if (count != second.fields.size()) return false;
  // tsv takes three numbers an edge, so only lines of two fields are reported for it; wider lines
  // pass.
  if (layout == TextLayout::kTsv) return count == 2;
  // An even count of plain numbers can be several records on a line: "0 1 2 3" passes, while "0 1
  // 7" (odd) and "0 1 0.5 2" (a field with a point) are reported if the other line has as many
  // fields.
  return count >= 3 && (count % 2 != 0 || !AllDigits(first.fields) || !AllDigits(second.fields));
}

}  // namespace

std::optional<std::string> ShapeWarning(const std::string& name, Span<unsigned char> bytes,
                                        TextLayout layout) {
  const bool has_header = layout == TextLayout::kNde || layout == TextLayout::kOly;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A header takes up one data line, so three are needed to leave two to compare.
  std::vector<DataLine> lines = DataLines(text, has_header ? 3 : 2);
  // For oly, "5 4", "0 1 7", "1 2 7" loses "5 4" here, and the two lines of three fields are then
  // reported.
  if (has_header && !lines.empty()) lines.erase(lines.begin());
  if (lines.size() < 2) return std::nullopt;
  const DataLine& first = lines[0];
  const DataLine& second = lines[1];
  const bool two_columns = first.fields.size() == 2 && second.fields.size() == 2;
  // Names are tested before the field count, so lines such as "ann bob 3" get the hint about
  // names, not the one about columns. Both lines must start with a name; a single one, such as a
  // line of column titles, is not enough.
  if (IsName(first.fields[0]) && IsName(second.fields[0]))
    return NamesWarning(name, first, layout, two_columns);
  if (TooManyFields(first, second, layout)) return ColumnsWarning(name, first, layout);
  return std::nullopt;
}

std::optional<std::string> BelSurplusWarning(const std::string& name, uint64_t file_bytes,
                                             uint64_t records) {
  // Four bytes come before the records and each record takes eight: 3 records use 28 bytes, so a
  // file of 36 has 8 left over.
  const uint64_t used = 4 + 8 * records;
  // Returning here also keeps the unsigned subtraction below from wrapping round.
  if (file_bytes <= used) return std::nullopt;
  const uint64_t surplus = file_bytes - used;
  return name + " has " + std::to_string(surplus) + (surplus == 1 ? " byte" : " bytes") +
         " after the " + std::to_string(records) +
         " records its count gives, which bel ignores; is it a bin file? (use -f bin to read "
         "it as one)";
}

void WarnIfShapeMisfits(GraphInput& input, TextLayout layout) {
  const Span<unsigned char> peeked = input.Peek();
  // The cap bounds the search when Peek gives more than a block, even if the input opens with a
  // long run of comments.
  const Span<unsigned char> first_block(peeked.data(),
                                        std::min<uint64_t>(peeked.size(), kInputBlockBytes));
  if (const auto warning = ShapeWarning(input.name(), first_block, layout))
    WarnOnceThisRun("shape", input.name(), *warning);
}

void WarnIfBelHasSurplus(const std::string& name, uint64_t file_bytes, uint64_t records) {
  if (const auto warning = BelSurplusWarning(name, file_bytes, records))
    WarnOnceThisRun("bel surplus", name, *warning);
}
