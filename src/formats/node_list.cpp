#include "formats/node_list.h"

#include <stdexcept>
#include <string_view>

#include "io/mapped_file.h"
#include "io/shown_bytes.h"

namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The value of a token of digits, capped at `cap`; cap + 1 for any other token.
uint64_t TokenValue(std::string_view token, uint64_t cap) {
  uint64_t value = 0;
  for (const char c : token) {
    if (c < '0' || c > '9') return cap + 1;
    if (value <= cap) value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= cap ? value : cap;
}

// A token as the refusal quotes it: its first bytes, control bytes shown as '?'.
std::string Quoted(std::string_view token) {
  constexpr size_t kShownBytes = 40;
  if (token.size() <= kShownBytes) return "\"" + ShownBytes(token) + "\"";
  return "\"" + ShownBytes(token.substr(0, kShownBytes)) + "...\"";
}

[[noreturn]] void Refuse(const std::string& path, uint64_t line, std::string_view token,
                         bool is_number, uint64_t nodes) {
  const std::string range = "from 0 to " + std::to_string(nodes - 1);
  std::string what;
  if (is_number)
    what = " is not a node of the graph, " +
           (nodes == 0 ? std::string("which has no nodes") : "whose ids run " + range);
  else
    what = " is not a node id; the file holds node ids " +
           (nodes == 0 ? std::string("(the graph has none)") : range) + " separated by white space";
  throw std::runtime_error("Bad node list " + path + ", line " + std::to_string(line) + ": " +
                           Quoted(token) + what);
}

}  // namespace

std::vector<uint8_t> ReadNodeList(const std::string& path, uint64_t nodes) {
  const MemoryMappedFile file(path);
  const std::string_view text(reinterpret_cast<const char*>(file.bytes()), file.size());
  std::vector<uint8_t> keep(nodes, 0);
  // A token whose value reaches `nodes` is refused; larger ones are capped
  // there, so that no digit string overflows.
  const uint64_t cap = nodes;
  uint64_t line = 1;
  size_t k = 0;
  while (k < text.size()) {
    if (IsWhiteSpace(text[k])) {
      line += text[k++] == '\n';
      continue;
    }
    const size_t begin = k;
    while (k < text.size() && !IsWhiteSpace(text[k])) ++k;
    const std::string_view token = text.substr(begin, k - begin);
    const uint64_t value = TokenValue(token, cap);
    if (value > cap) Refuse(path, line, token, false, nodes);
    if (value == cap) Refuse(path, line, token, true, nodes);
    keep[value] = 1;
  }
  return keep;
}
