#include "commands/result_lines.h"

#include <cctype>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace {

// The key and the JSON text of the value of each line since the last
// ForgetResultLines().
std::vector<std::pair<std::string, std::string>>& KeptLines() {
  static std::vector<std::pair<std::string, std::string>> lines;
  return lines;
}

// JSON numbers start with a digit or a minus sign and end with a digit;
// accept() checks the rest of the grammar (no leading zeros, one point).
bool IsJsonNumber(const std::string& text) {
  return !text.empty() &&
         (text.front() == '-' || std::isdigit(static_cast<unsigned char>(text.front()))) &&
         std::isdigit(static_cast<unsigned char>(text.back())) && nlohmann::json::accept(text);
}

void Print(const std::string& line) { std::cerr << line << std::flush; }

}  // namespace

void PrintResultLine(const std::string& label, const std::string& value, int label_width) {
  std::ostringstream line;
  line << std::left << std::setw(label_width) << label << value << '\n';
  Print(line.str());
  KeptLines().emplace_back(ResultKey(label),
                           IsJsonNumber(value) ? value : nlohmann::json(value).dump());
}

void PrintResultColumns(const std::string& label, const std::vector<uint64_t>& values,
                        int label_width, int column_width) {
  std::ostringstream line;
  line << std::left << std::setw(label_width) << label << std::right;
  for (const uint64_t value : values) line << std::setw(column_width) << value;
  line << '\n';
  Print(line.str());
  KeptLines().emplace_back(ResultKey(label), nlohmann::json(values).dump());
}

std::string ResultKey(const std::string& label) {
  std::string key;
  for (const char c : label) {
    if (c == ':') continue;
    key +=
        c == ' ' || c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

void ForgetResultLines() { KeptLines().clear(); }

std::string ResultLinesAsJson() {
  if (KeptLines().empty()) return "";
  std::string object;
  for (const auto& [key, value] : KeptLines())
    object += (object.empty() ? "{" : ",") + nlohmann::json(key).dump() + ":" + value;
  return object + "}";
}
