#include "io/output.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <exception>

#include "io/mapped_file.h"

namespace output_detail {
unsigned char buf[kOutputBufferSize];
uint64_t buf_position = 0;
}  // namespace output_detail

using output_detail::buf;
using output_detail::buf_position;

namespace {

std::FILE* outfile = stdout;
std::string outname;  // empty while the output is standard output

constexpr std::array<char, 3000> MakeThreeDigitTable() {
  std::array<char, 3000> table{};
  for (int r = 0; r < 1000; ++r) {
    table[3 * r] = static_cast<char>('0' + r / 100);
    table[3 * r + 1] = static_cast<char>('0' + r / 10 % 10);
    table[3 * r + 2] = static_cast<char>('0' + r % 10);
  }
  return table;
}
constexpr std::array<char, 200> MakeTwoDigitTable() {
  std::array<char, 200> table{};
  for (int r = 0; r < 100; ++r) {
    table[2 * r] = static_cast<char>('0' + r / 10);
    table[2 * r + 1] = static_cast<char>('0' + r % 10);
  }
  return table;
}
constexpr std::array<char, 3000> three_digits = MakeThreeDigitTable();
constexpr std::array<char, 200> two_digits = MakeTwoDigitTable();

std::string OutputName() { return outname.empty() ? "standard output" : outname; }

[[noreturn]] void ThrowWriteError(const char* what) {
  throw std::runtime_error(std::string(std::strerror(errno)) + ": " + what + " " + OutputName());
}

// Digits of m, filled backwards from `end`; returns the first digit.
char* FormatDecimal(uint64_t m, char* end) {
  char* p = end;
  if (m == 0) {
    *--p = '0';
    return p;
  }
  while (m >= 100) {
    const uint64_t r = m % 1000;
    m /= 1000;
    p -= 3;
    std::memcpy(p, &three_digits[3 * r], 3);
  }
  while (m >= 10) {
    const uint64_t r = m % 100;
    m /= 100;
    p -= 2;
    std::memcpy(p, &two_digits[2 * r], 2);
  }
  if (m != 0) *--p = static_cast<char>('0' + m);
  return p;
}

unsigned DecimalDigits(uint64_t value) {
  unsigned digits = 1;
  for (uint64_t limit = 10; digits < 20 && value >= limit; limit *= 10) ++digits;
  return digits;
}

// Flushes at exit, after every redirection scope has closed.
class IOSetup {
 public:
  ~IOSetup() {
    try {
      flushOutput();
    } catch (const std::exception&) {
      // Nothing can report it this late; main() checks standard output first.
    }
  }
};
IOSetup iosetup;

}  // namespace

void flushOutput() {
  const uint64_t pending = buf_position;
  buf_position = 0;
  errno = 0;
  if (std::fwrite(buf, 1, pending, outfile) != pending) ThrowWriteError("write to");
}

void writeBytes(const void* data, uint64_t n) {
  if (n == 0) return;  // data may be null then
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  if (n < kOutputBufferSize - buf_position) {
    std::memcpy(buf + buf_position, bytes, n);
    buf_position += n;
    return;
  }
  while (n > 0) {
    const uint64_t room = kOutputBufferSize - buf_position;
    const uint64_t chunk = n < room ? n : room;
    std::memcpy(buf + buf_position, bytes, chunk);
    buf_position += chunk;
    bytes += chunk;
    n -= chunk;
    if (buf_position == kOutputBufferSize) flushOutput();
  }
}

void writeUnsigned(uint64_t value) {
  // Formatted straight into the buffer when it has room for any number.
  if (kOutputBufferSize - buf_position > 20) {
    const unsigned digits = DecimalDigits(value);
    FormatDecimal(value, reinterpret_cast<char*>(buf + buf_position + digits));
    buf_position += digits;
    if (buf_position == kOutputBufferSize) flushOutput();
    return;
  }
  char scratch[24];
  char* end = scratch + sizeof scratch;
  char* begin = FormatDecimal(value, end);
  writeBytes(begin, end - begin);
}

void writeEdgeLine(uint64_t first, uint64_t second) {
  // The text of `first`, kept while the writers go through one node's list.
  static uint64_t prefix_value = ~uint64_t{0};
  static char prefix[24];
  static unsigned prefix_length = 0;
  if (first != prefix_value) {
    prefix_value = first;
    prefix_length = DecimalDigits(first) + 1;
    FormatDecimal(first, prefix + prefix_length - 1);
    prefix[prefix_length - 1] = ' ';
  }
  const unsigned digits = DecimalDigits(second);
  const uint64_t length = prefix_length + digits + 1;
  if (kOutputBufferSize - buf_position > sizeof prefix + 21) {
    char* line = reinterpret_cast<char*>(buf + buf_position);
    std::memcpy(line, prefix, sizeof prefix);  // whole: cheaper than its length
    FormatDecimal(second, line + prefix_length + digits);
    line[length - 1] = '\n';
    buf_position += length;
    return;
  }
  char line[48];
  std::memcpy(line, prefix, prefix_length);
  FormatDecimal(second, line + prefix_length + digits);
  line[length - 1] = '\n';
  writeBytes(line, length);
}

void writeSigned(int32_t value) {
  char scratch[24];
  char* end = scratch + sizeof scratch;
  const uint32_t magnitude =
      value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char* begin = FormatDecimal(magnitude, end);
  if (value < 0) *--begin = '-';
  writeBytes(begin, end - begin);
}

void FinishOutput() {
  flushOutput();
  errno = 0;
  if (std::fflush(stdout) != 0) ThrowWriteError("write to");
}

ChangeOutputFile::ChangeOutputFile(const std::string& name)
    : previous_file_(outfile), previous_name_(outname) {
  flushOutput();
  if (name.empty()) {
    outfile = stdout;
    outname.clear();
    return;
  }
  RefuseMappedOutput(name);
  std::FILE* file = std::fopen(name.c_str(), "w");
  if (file == nullptr) throw std::runtime_error(std::string(std::strerror(errno)) + ": outfile");
  outfile = file;
  outname = name;
}

std::string ChangeOutputFile::Restore() {
  open_ = false;
  std::string error;
  errno = 0;
  if (outfile != stdout) {
    if (std::fclose(outfile) != 0)
      error = std::string(std::strerror(errno)) + ": close of " + OutputName();
  } else if (std::fflush(stdout) != 0) {
    error = std::string(std::strerror(errno)) + ": write to " + OutputName();
  }
  outfile = previous_file_;
  outname = previous_name_;
  return error;
}

void ChangeOutputFile::Close() {
  std::string error;
  try {
    flushOutput();
  } catch (const std::exception& e) {
    error = e.what();
  }
  const std::string close_error = Restore();
  if (error.empty()) error = close_error;
  if (!error.empty()) throw std::runtime_error(error);
}

ChangeOutputFile::~ChangeOutputFile() {
  if (!open_) return;
  buf_position = 0;
  Restore();
}
