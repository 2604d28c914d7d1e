#include "io/input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "flags.h"
#include "io/decompress.h"
#include "io/exit_guard.h"
#include "io/file_errors.h"
#include "io/output.h"
#include "io/run_inputs.h"
#include "io/stdin_spool.h"
#include "io/text_lines.h"

// A readable source with a block buffer of its own. A regular file that the
// tool opened itself is mapped and scanned in place; other plain input is read
// with read(2) in large blocks; compressed input is decompressed into the same
// buffer.
class InputStream {
 public:
  InputStream(int fd, std::string name, bool owns_fd)
      : fd_(fd), name_(std::move(name)), owns_fd_(owns_fd), buffer_(kInputBlockBytes) {}
  ~InputStream() {
    Unmap();
    if (owns_fd_) close(fd_);
  }
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  // Makes [pos_, end_) non-empty, or returns false at the end of the input.
  bool Refill() {
    if (!started_) {
      Start();
      if (decompressor_ == nullptr) {
        at_end_ = pos_ == end_;
        return !at_end_;
      }
    }
    const size_t got = Fill(buffer_.data(), buffer_.size());
    pos_ = buffer_.data();
    end_ = pos_ + got;
    return got != 0;
  }

  // The next bytes of the input, up to n of them, into `into`; 0 at the end.
  size_t Fill(unsigned char* into, size_t n) {
    if (!started_) Start();
    if (at_end_ || mapping_ != nullptr) return 0;
    const size_t got =
        decompressor_ != nullptr ? decompressor_->Decompress(into, n) : ReadRaw(into, n);
    if (got == 0) at_end_ = true;
    return got;
  }

  // The bytes buffered and not scanned yet (for a mapped file, the rest of
  // the file), now counted as scanned.
  Span<unsigned char> TakeBuffered() {
    if (!started_) Start();
    const Span<unsigned char> rest(pos_, static_cast<uint64_t>(end_ - pos_));
    pos_ = end_;
    return rest;
  }
  bool Mapped() {
    if (!started_) Start();
    return mapping_ != nullptr;
  }
  // Ends the mapping once its bytes are scanned: its pages count in the
  // process's resident memory for as long as it lives.
  void Unmap() {
    if (mapping_ == nullptr) return;
    DropMapping(mapping_slot_);
    mapping_slot_ = -1;
    munmap(mapping_, file_size_);
    mapping_ = nullptr;
    pos_ = end_ = nullptr;
    at_end_ = true;
  }

  const std::string& name() const { return name_; }

  bool Compressed() const { return decompressor_ != nullptr; }
  void CheckRestOfStream() { decompressor_->CheckRestOfStream(); }

  uint64_t SizeBound() const {
    if (mapping_ != nullptr) return static_cast<uint64_t>(end_ - pos_);
    if (decompressor_ != nullptr || !regular_) return 0;
    const off_t offset = lseek(fd_, 0, SEEK_CUR);
    const uint64_t unread_file = offset >= 0 && static_cast<uint64_t>(offset) <= file_size_
                                     ? file_size_ - static_cast<uint64_t>(offset)
                                     : file_size_;
    return unread_file + static_cast<uint64_t>(end_ - pos_);
  }

  const unsigned char* pos_ = nullptr;
  const unsigned char* end_ = nullptr;

 private:
  size_t ReadRaw(unsigned char* into, size_t n) {
    for (;;) {
      const ssize_t got = read(fd_, into, n);
      if (got >= 0) {
        if (!owns_fd_) KeepStandardInputBytes(into, static_cast<size_t>(got));  // standard input
        return static_cast<size_t>(got);
      }
      if (errno != EINTR)
        throw std::runtime_error(std::string(std::strerror(errno)) + ": read of " + name_);
    }
  }

  // Maps a regular file that this stream opened (standard input keeps its
  // file offset semantics and is read); false when mapping fails.
  bool Map() {
    if (!owns_fd_ || !regular_ || file_size_ == 0) return false;
    void* mapped = mmap(nullptr, file_size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED) return false;
    mapping_ = static_cast<unsigned char*>(mapped);
    if (CompressionOf(mapping_, file_size_) != Compression::kNone) {
      munmap(mapping_, file_size_);  // decompressed from read(2)
      mapping_ = nullptr;
      return false;
    }
    madvise(mapping_, file_size_, MADV_SEQUENTIAL);
    mapping_slot_ = AddMapping(mapping_, file_size_, name_);
    pos_ = mapping_;
    end_ = mapping_ + file_size_;
    return true;
  }

  // Decides between mapped, plain and compressed input from the first bytes.
  void Start() {
    started_ = true;
    struct stat st;
    if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      regular_ = true;
      file_size_ = static_cast<uint64_t>(st.st_size);
    }
    if (Map()) return;
    size_t got = 0;
    while (got < kCompressionMagicBytes) {
      const size_t more = ReadRaw(buffer_.data() + got, buffer_.size() - got);
      if (more == 0) break;
      got += more;
    }
    const Compression kind = CompressionOf(buffer_.data(), got);
    if (kind != Compression::kNone) {
      decompressor_ = StartDecompressor(
          kind, std::vector<unsigned char>(buffer_.begin(), buffer_.begin() + got),
          [this](unsigned char* into, size_t n) { return ReadRaw(into, n); }, name_);
      return;
    }
    // Plain input: the first block is already in the buffer.
    pos_ = buffer_.data();
    end_ = pos_ + got;
  }

 private:
  int fd_;
  std::string name_;
  bool owns_fd_;
  std::vector<unsigned char> buffer_;
  std::unique_ptr<Decompressor> decompressor_;  // null for plain input
  bool started_ = false;
  bool at_end_ = false;
  bool regular_ = false;
  uint64_t file_size_ = 0;
  unsigned char* mapping_ = nullptr;
  int mapping_slot_ = -1;  // in the SIGBUS handler's table
};

namespace {

InputStream& StandardInput() {
  static InputStream stdin_stream(0, "standard input", false);
  return stdin_stream;
}

InputStream* infile = nullptr;  // null means standard input

InputStream& Current() { return infile != nullptr ? *infile : StandardInput(); }

// The compressed input of the reader that failed last, kept open until the
// failure is weighed: a file (owned here), or standard input.
std::unique_ptr<InputStream> failed_file;
InputStream* failed_input = nullptr;

void ForgetFailedInput() {
  failed_input = nullptr;
  failed_file.reset();
}

}  // namespace

uint64_t nextInt() {
  InputStream& in = Current();
  // The position lives in a register while scanning and is stored back once.
  const unsigned char* pos = in.pos_;
  const unsigned char* end = in.end_;
  for (;;) {
    while (pos < end && static_cast<unsigned>(*pos - '0') >= 10) ++pos;
    if (pos < end) break;
    in.pos_ = pos;
    if (!in.Refill()) return kEndOfInput;
    pos = in.pos_;
    end = in.end_;
  }
  uint64_t value = 0;
  for (;;) {
    while (pos < end) {
      const unsigned digit = static_cast<unsigned>(*pos++ - '0');
      if (digit >= 10) {
        in.pos_ = pos;
        return value;
      }
      value = value * 10 + digit;
    }
    in.pos_ = pos;
    if (!in.Refill()) return value;
    pos = in.pos_;
    end = in.end_;
  }
}

int PeekPastBlanks() {
  InputStream& in = Current();
  if (in.pos_ == in.end_ && !in.Refill()) return -1;
  for (const unsigned char* pos = in.pos_; pos < in.end_; ++pos)
    if (*pos != ' ' && *pos != '\t' && *pos != '\r' && *pos != '\n') return *pos;
  return -1;
}

GraphInput::GraphInput(std::unique_ptr<InputStream> file, InputStream* previous)
    : file_(std::move(file)),
      stream_(file_ != nullptr ? file_.get() : &StandardInput()),
      previous_(previous),
      exceptions_(std::uncaught_exceptions()) {}

GraphInput::GraphInput(GraphInput&& other) noexcept
    : file_(std::move(other.file_)),
      stream_(other.stream_),
      previous_(other.previous_),
      exceptions_(other.exceptions_) {
  other.active_ = false;
}

GraphInput::~GraphInput() {
  if (!active_) return;
  infile = previous_;
  if (std::uncaught_exceptions() > exceptions_ && stream_->Compressed()) {
    // The reader is failing: its input stays open for RaiseDamageOfFailedInput.
    failed_file = std::move(file_);
    failed_input = stream_;
  }
  file_.reset();
}

void RaiseDamageOfFailedInput() {
  InputStream* const input = failed_input;
  const std::unique_ptr<InputStream> file = std::move(failed_file);
  failed_input = nullptr;
  if (input != nullptr) input->CheckRestOfStream();
}

const std::string& GraphInput::name() const { return stream_->name(); }

uint64_t GraphInput::SizeBound() const { return stream_->SizeBound(); }

bool GraphInput::ReadLine(std::string& line, bool (*separates)(unsigned char)) {
  InputStream& in = *stream_;
  line.clear();
  if (in.pos_ == in.end_ && !in.Refill()) return false;
  for (;;) {
    const unsigned char* line_end = FindLineEnd(in.pos_, in.end_);
    for (const unsigned char* pos = in.pos_; pos < line_end && line.size() < kLineViewBytes; ++pos)
      if (!separates(*pos) || line.empty() || !separates(line.back()))
        line += static_cast<char>(*pos);
    if (line_end < in.end_) {
      in.pos_ = line_end + 1;
      // The line feed of CR LF may come in the next block.
      if (*line_end == '\r' && (in.pos_ < in.end_ || in.Refill()) && *in.pos_ == '\n') ++in.pos_;
      return true;
    }
    in.pos_ = in.end_;
    if (!in.Refill()) return true;  // the last line has no line end
  }
}

bool GraphInput::Mapped() { return stream_->Mapped(); }

Span<unsigned char> GraphInput::Peek() {
  InputStream& in = *stream_;
  if (in.pos_ == in.end_ && !in.Refill()) return {};
  return Span<unsigned char>(in.pos_, static_cast<uint64_t>(in.end_ - in.pos_));
}

Span<unsigned char> GraphInput::TakeBuffered() { return stream_->TakeBuffered(); }

size_t GraphInput::ReadBlock(unsigned char* into) { return stream_->Fill(into, kInputBlockBytes); }

void GraphInput::ReleasePages(Span<unsigned char> scanned) const {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(scanned.begin()) + page - 1) / page * page;
  const uintptr_t end = reinterpret_cast<uintptr_t>(scanned.end()) / page * page;
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void GraphInput::ReleaseMapping() { stream_->Unmap(); }

GraphInput SetupGraphInput() {
  flushOutput();
  ForgetFailedInput();
  InputStream* previous = infile;
  if (flags::input_file.empty()) {
    NoteRunInput(STDIN_FILENO, false);
    if (!StandardInputKept()) {
      infile = nullptr;
      return GraphInput(nullptr, previous);
    }
    // A later read of standard input: the bytes kept, read as a file.
    auto kept = std::make_unique<InputStream>(ReplayStandardInput(), "standard input", true);
    infile = kept.get();
    return GraphInput(std::move(kept), previous);
  }
  const int fd = open(flags::input_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    throw std::runtime_error(std::string(std::strerror(error)) + ": infile\n" +
                             CannotRead(error, flags::input_file));
  }
  auto file = std::make_unique<InputStream>(fd, flags::input_file, true);
  NoteRunInput(fd, false);
  infile = file.get();
  return GraphInput(std::move(file), previous);
}
