#include "io/output.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include "io/decimal.h"

namespace output_detail {
unsigned char buf[kOutputBufferSize];
uint64_t buf_position = 0;
}  // namespace output_detail

using output_detail::buf;
using output_detail::buf_position;

namespace {

std::FILE* outfile = stdout;
std::string outname;  // empty while the output is standard output

std::string OutputName() { return outname.empty() ? "standard output" : outname; }

[[noreturn]] void ThrowWriteError(const char* what) {
  throw std::runtime_error(std::string(std::strerror(errno)) + ": " + what + " " + OutputName());
}

// One block write to the current stream.
void HandOn(const void* bytes, uint64_t n) {
  errno = 0;
  if (std::fwrite(bytes, 1, n, outfile) != n) ThrowWriteError("write to");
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
  HandOn(buf, pending);
}

void writeBytes(const void* data, uint64_t n) {
  if (n == 0) return;  // data may be null then
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  if (n < kOutputBufferSize - buf_position) {
    std::memcpy(buf + buf_position, bytes, n);
    buf_position += n;
    return;
  }
  if (buf_position > 0) {
    const uint64_t room = kOutputBufferSize - buf_position;
    std::memcpy(buf + buf_position, bytes, room);
    buf_position = kOutputBufferSize;
    bytes += room;
    n -= room;
    flushOutput();
  }
  // Whole blocks go to the stream from the caller's bytes: the same blocks,
  // without the copy.
  for (; n >= kOutputBufferSize; bytes += kOutputBufferSize, n -= kOutputBufferSize)
    HandOn(bytes, kOutputBufferSize);
  std::memcpy(buf, bytes, n);
  buf_position = n;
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
  file_ = std::make_unique<OutputFile>(name);
  outfile = file_->stream();
  outname = name;
}

void ChangeOutputFile::Restore() {
  open_ = false;
  file_.reset();  // removes a file that was not committed
  outfile = previous_file_;
  outname = previous_name_;
}

void ChangeOutputFile::Close() {
  std::string error;
  try {
    flushOutput();
    if (file_ != nullptr) {
      file_->Commit();
    } else {
      errno = 0;
      if (std::fflush(stdout) != 0) ThrowWriteError("write to");
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  Restore();
  if (!error.empty()) throw std::runtime_error(error);
}

ChangeOutputFile::~ChangeOutputFile() {
  if (!open_) return;
  buf_position = 0;
  Restore();
}
