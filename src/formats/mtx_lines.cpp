/*
 * Checks the header of a Matrix Market file line by line and yields its dimensions and entry
 * count. Take expects the first line to be the banner, skips comment and blank lines, and returns
 * true at the size line, where the caller must stop, since a further line would be read as another
 * size line. CheckComplete is for the end of the input. Refusals are thrown as runtime_error, and
 * the line count kept by Take gives the size line's errors their line number.
 */
#include "formats/mtx_lines.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "graph/graph.h"
#include "io/shown_bytes.h"

namespace {

std::vector<std::string> Fields(const unsigned char* begin, const unsigned char* end) {
  std::vector<std::string> fields;
  for (const unsigned char* pos = begin; pos < end;) {
    while (pos < end && IsBlank(*pos)) ++pos;
    const unsigned char* start = pos;
    while (pos < end && !IsBlank(*pos)) ++pos;
    // Trailing blanks leave pos at start, so no empty field is added.
    if (pos > start) fields.emplace_back(start, pos);
  }
  return fields;
}

std::string Lower(std::string word) {
  // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
  // which would be undefined.
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return word;
}

// Only word is lowered, so the entries of words must be in lower case already.
bool IsOneOf(const std::string& word, const std::vector<std::string>& words) {
  return std::find(words.begin(), words.end(), Lower(word)) != words.end();
}

bool AllDigits(const std::string& field) {
  return !field.empty() && std::all_of(field.begin(), field.end(),
                                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The value of a field of digits, or `above` when it is larger than that.
uint64_t ValueUpTo(const std::string& digits, uint64_t above) {
  uint64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Stopping here keeps the next multiplication from wrapping, provided above * 10 + 9 fits 64
    // bits. With above 100, "1234" goes 1, 12, 123 and returns 100.
    if (value > above) return above;
  }
  return value;
}

std::string Where(uint64_t line, const std::string& name) {
  return "line " + std::to_string(line) + " of " + name + ": ";
}

}  // namespace

bool MtxHeader::Take(const unsigned char* begin, const unsigned char* end) {
  ++lines_;
  // The banner starts with '%' too, so it must be taken before the comment test, which would skip
  // it.
  if (lines_ == 1) {
    CheckBanner(std::string(begin, end));
    return false;
  }
  if (IsMtxCommentOrBlank(begin, end)) return false;
  TakeSize(begin, end);
  complete_ = true;
  return true;
}

void MtxHeader::CheckComplete() const {
  if (complete_) return;
  // An empty input has no banner either, so it gets the banner's message.
  if (lines_ == 0) CheckBanner("");
  throw std::runtime_error(name_ + " ends before the size line of its Matrix Market header");
}

void MtxHeader::CheckBanner(const std::string& line) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  std::vector<std::string> words = Fields(bytes, bytes + line.size());
  if (words.empty() || Lower(words[0]) != "%%matrixmarket")
    throw std::runtime_error(name_ +
                             " does not start with a Matrix Market banner (%%MatrixMarket matrix "
                             "coordinate <field> <symmetry>)");
  // Missing words become empty strings, which the checks below refuse; words past the fifth are
  // ignored.
  words.resize(std::max<size_t>(words.size(), 5));
  if (Lower(words[1]) != "matrix" || Lower(words[2]) != "coordinate")
    throw std::runtime_error(name_ + " holds a Matrix Market '" + ShownBytes(words[1]) + " " +
                             ShownBytes(words[2]) +
                             "': only 'matrix coordinate' files hold a graph");
  if (!IsOneOf(words[3], {"pattern", "integer", "real", "complex"}))
    throw std::runtime_error(name_ + ": unknown Matrix Market field '" + ShownBytes(words[3]) +
                             "' (one of pattern, integer, real, complex)");
  if (!IsOneOf(words[4], {"general", "symmetric", "skew-symmetric", "hermitian"}))
    throw std::runtime_error(name_ + ": unknown Matrix Market symmetry '" + ShownBytes(words[4]) +
                             "' (one of general, symmetric, skew-symmetric, hermitian)");
}

void MtxHeader::TakeSize(const unsigned char* begin, const unsigned char* end) {
  const std::vector<std::string> fields = Fields(begin, end);
  if (fields.size() != 3 || !std::all_of(fields.begin(), fields.end(), AllDigits))
    throw std::runtime_error(Where(lines_, name_) +
                             "the size line must give the rows, the columns and the entries");
  // Ids run from 0 to kMaxNodeId. Capping one above the limit still tells a count at the limit
  // from a larger one.
  constexpr uint64_t kMostNodes = kMaxNodeId + 1;
  const uint64_t rows = ValueUpTo(fields[0], kMostNodes + 1);
  const uint64_t columns = ValueUpTo(fields[1], kMostNodes + 1);
  // Differing text may hold equal values, as "07" and "7". Two different counts beyond the cap
  // also compare equal here and are refused by the next check.
  if (fields[0] != fields[1] && rows != columns)
    throw std::runtime_error(Where(lines_, name_) + "the matrix has " + fields[0] + " rows and " +
                             fields[1] + " columns; a graph needs as many rows as columns");
  if (rows > kMostNodes)
    throw std::runtime_error(Where(lines_, name_) + fields[0] +
                             " rows are more nodes than a graph holds (at most " +
                             std::to_string(kMostNodes) + ")");
  size_.rows = size_.columns = rows;
  // More entries than a file can hold are as good as infinitely many.
  size_.entries = ValueUpTo(fields[2], ~uint64_t{0} / 10 - 1);
}
