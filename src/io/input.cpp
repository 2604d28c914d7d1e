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
#include "io/archive_input.h"
#include "io/decompress.h"
#include "io/exit_guard.h"
#include "io/file_errors.h"
#include "io/output.h"
#include "io/run_inputs.h"
#include "io/shown_bytes.h"
#include "io/stdin_spool.h"
#include "io/text_lines.h"

// A readable source with a block buffer of its own. A regular file that the
// tool opened itself is mapped and scanned in place; other plain input is read
// with read(2) in large blocks; compressed input is decompressed into the same
// buffer. An archive (after its decompression) hands out the bytes of its
// graph member instead, decompressed in turn when the member is compressed.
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
      if (pos_ != end_) return true;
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
    const size_t got = Pull(into, n);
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

  // Reads the first bytes, and for an archive the headers up to its member,
  // now: the member names the input.
  void Begin() {
    if (!started_) Start();
  }
  // An archive's member, or empty: for the choice of the format. The errors
  // of a damaged archive are thrown here, for no format is chosen without it,
  // and so is the refusal of --member beside input of no archive, which a
  // binary reader would not meet.
  std::string ArchiveMemberPath() const {
    if (archive_kind_ == Archive::kNone && flags::member.empty()) return "";
    if (pending_) std::rethrow_exception(pending_);
    return archive_kind_ == Archive::kNone ? "" : archive_->path();
  }

  // Whether damage that a reader's error may stand for can be found after it:
  // a check value of the decompression, or of an archive's member.
  bool Compressed() const { return decompressor_ != nullptr || archive_ != nullptr; }
  // The innermost layer first: the member's stream, the member; but damage of
  // the file's decompression wins over the member's errors, which it causes.
  void CheckRestOfStream() {
    std::exception_ptr member_damage;
    if (archive_ != nullptr) {
      archive_->StopAtMemberEnd();
      try {
        if (member_decompressor_ != nullptr) member_decompressor_->CheckRestOfStream();
        archive_->CheckRestOfMember();
      } catch (const std::runtime_error&) {
        member_damage = std::current_exception();
      }
    }
    if (decompressor_ != nullptr) decompressor_->CheckRestOfStream();
    if (member_damage) std::rethrow_exception(member_damage);
  }

  // What was read, for info; empty kind for plain input.
  InputRead WhatWasRead() const {
    InputRead read;
    if (archive_ != nullptr) {
      read.kind = std::string(ArchiveName(archive_kind_)) +
                  (decompressor_ != nullptr ? std::string(".") + Suffix(compression_) : "");
      read.member = ShownBytes(archive_->path());
    } else if (decompressor_ != nullptr) {
      read.kind = CompressionName(compression_);
    }
    read.file_bytes = file_bytes_;
    read.graph_bytes = graph_bytes_;
    return read;
  }

  uint64_t SizeBound() const {
    if (mapping_ != nullptr) return static_cast<uint64_t>(end_ - pos_);
    if (decompressor_ != nullptr || archive_ != nullptr || !regular_) return 0;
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
        file_bytes_ += static_cast<uint64_t>(got);
        return static_cast<size_t>(got);
      }
      if (errno != EINTR)
        throw std::runtime_error(std::string(std::strerror(errno)) + ": read of " + name_);
    }
  }

  // Maps a regular file that this stream opened (standard input keeps its
  // file offset semantics and is read); false when mapping fails.
  bool Map() {
    // With --member, plain input is refused after its first bytes are read.
    if (!owns_fd_ || !regular_ || file_size_ == 0 || !flags::member.empty()) return false;
    void* mapped = mmap(nullptr, file_size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED) return false;
    mapping_ = static_cast<unsigned char*>(mapped);
    if (CompressionOf(mapping_, file_size_) != Compression::kNone ||
        ArchiveOf(mapping_, file_size_) != Archive::kNone) {
      munmap(mapping_, file_size_);  // decompressed or unpacked from read(2)
      mapping_ = nullptr;
      return false;
    }
    madvise(mapping_, file_size_, MADV_SEQUENTIAL);
    mapping_slot_ = AddMapping(mapping_, file_size_, name_);
    pos_ = mapping_;
    end_ = mapping_ + file_size_;
    return true;
  }

  // The bytes of the last layer: the member's decompression, the member, the
  // decompression of the file, or the file.
  size_t Pull(unsigned char* into, size_t n) {
    if (pending_) std::rethrow_exception(pending_);
    const size_t got = member_decompressor_ != nullptr ? member_decompressor_->Decompress(into, n)
                       : archive_ != nullptr           ? archive_->Read(into, n)
                       : decompressor_ != nullptr      ? decompressor_->Decompress(into, n)
                                                       : ReadRaw(into, n);
    graph_bytes_ += got;
    return got;
  }

  // The first `want` bytes of the last layer (fewer at its end) into the
  // buffer. An error there waits for the next read, after the bytes before it
  // were scanned.
  size_t Head(size_t want) {
    size_t got = 0;
    try {
      while (got < want) {
        const size_t more = Pull(buffer_.data() + got, buffer_.size() - got);
        if (more == 0) {
          at_end_ = true;
          break;
        }
        got += more;
      }
    } catch (...) {
      pending_ = std::current_exception();
    }
    return got;
  }

  std::vector<unsigned char> Buffered(size_t got) const {
    return std::vector<unsigned char>(buffer_.begin(), buffer_.begin() + got);
  }

  // Decides between mapped, plain, compressed and archived input from the
  // first bytes of each layer. Nothing is thrown here: an error waits for the
  // first read, as it would have come had the input been opened then.
  void Start() {
    started_ = true;
    try {
      Open();
    } catch (...) {
      pending_ = std::current_exception();
      at_end_ = false;
    }
  }

  void Open() {
    struct stat st;
    if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      regular_ = true;
      file_size_ = static_cast<uint64_t>(st.st_size);
    }
    if (Map()) return;
    size_t got = Head(kArchiveMagicBytes);
    compression_ = CompressionOf(buffer_.data(), got);
    if (compression_ != Compression::kNone) {
      at_end_ = false;
      decompressor_ = StartDecompressor(
          compression_, Buffered(got),
          [this](unsigned char* into, size_t n) { return ReadRaw(into, n); }, name_);
      graph_bytes_ = 0;
      got = Head(kArchiveMagicBytes);
    }
    archive_kind_ = ArchiveOf(buffer_.data(), got);
    if (archive_kind_ != Archive::kNone) {
      const bool ended = at_end_;
      at_end_ = false;
      Decompressor::ReadRaw archive_bytes = [this, ended](unsigned char* into, size_t n) {
        return ended                      ? 0
               : decompressor_ != nullptr ? decompressor_->Decompress(into, n)
                                          : ReadRaw(into, n);
      };
      archive_ = std::make_unique<ArchiveMember>(archive_kind_, Buffered(got),
                                                 std::move(archive_bytes), name_, flags::member);
      name_ += " member " + ShownBytes(archive_->path());
      graph_bytes_ = 0;
      got = Head(kCompressionMagicBytes);
      const Compression member_kind = CompressionOf(buffer_.data(), got);
      if (member_kind != Compression::kNone) {
        at_end_ = false;
        member_decompressor_ = StartDecompressor(
            member_kind, Buffered(got),
            [this](unsigned char* into, size_t n) { return archive_->Read(into, n); }, name_);
        graph_bytes_ = 0;
        got = Head(1);
      }
    } else if (!flags::member.empty()) {
      RefuseMember();
    }
    pos_ = buffer_.data();
    end_ = pos_ + got;
  }

  [[noreturn]] void RefuseMember() const {
    throw std::runtime_error("--member names a member of an archive, but " + name_ +
                             " is no tar or zip file");
  }

  static const char* Suffix(Compression kind) {
    switch (kind) {
      case Compression::kGzip:
        return "gz";
      case Compression::kBzip2:
        return "bz2";
      case Compression::kXz:
        return "xz";
      case Compression::kZstd:
        return "zst";
      case Compression::kNone:
        break;
    }
    return "";
  }

 private:
  int fd_;
  std::string name_;
  bool owns_fd_;
  std::vector<unsigned char> buffer_;
  Compression compression_ = Compression::kNone;
  std::unique_ptr<Decompressor> decompressor_;  // null for plain input
  Archive archive_kind_ = Archive::kNone;
  std::unique_ptr<ArchiveMember> archive_;             // null unless the input is an archive
  std::unique_ptr<Decompressor> member_decompressor_;  // null unless the member is compressed
  std::exception_ptr pending_;  // thrown by every read after the bytes buffered
  uint64_t file_bytes_ = 0;     // read from the file
  uint64_t graph_bytes_ = 0;    // handed out of the last layer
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

// The input that Graph::Read opened to choose the format, for its reader.
std::unique_ptr<InputStream> opened_ahead;
bool input_is_ahead = false;  // opened_ahead, or standard input when it is null

InputRead last_input_read;

// The input named by flags::input_file as a stream of its own, noted as an
// input of the run; null for standard input read for the first time.
std::unique_ptr<InputStream> OpenInputStream() {
  if (flags::input_file.empty()) {
    NoteRunInput(STDIN_FILENO, false);
    if (!StandardInputKept()) return nullptr;
    // A later read of standard input: the bytes kept, read as a file.
    return std::make_unique<InputStream>(ReplayStandardInput(), "standard input", true);
  }
  const int fd = open(flags::input_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    throw std::runtime_error(std::string(std::strerror(error)) + ": infile\n" +
                             CannotRead(error, flags::input_file));
  }
  auto file = std::make_unique<InputStream>(fd, flags::input_file, true);
  NoteRunInput(fd, false);
  return file;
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
  last_input_read = stream_->WhatWasRead();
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
  std::unique_ptr<InputStream> file = input_is_ahead ? std::move(opened_ahead) : OpenInputStream();
  input_is_ahead = false;
  infile = file.get();
  GraphInput input(std::move(file), previous);
  Current().Begin();
  return input;
}

std::string OpenInputAhead() {
  CloseInputOpenedAhead();
  // A terminal's first bytes would wait for the user, before the format is
  // even known.
  if (flags::input_file.empty() && !StandardInputKept() && isatty(STDIN_FILENO)) return "";
  try {
    opened_ahead = OpenInputStream();
  } catch (const std::runtime_error&) {
    return "";  // the reader fails to open it as it would have
  }
  input_is_ahead = true;
  InputStream& stream = opened_ahead != nullptr ? *opened_ahead : StandardInput();
  stream.Begin();
  return stream.ArchiveMemberPath();
}

void CloseInputOpenedAhead() {
  opened_ahead.reset();
  input_is_ahead = false;
}

const InputRead& LastInputRead() { return last_input_read; }

void ForgetLastInputRead() { last_input_read = InputRead(); }
