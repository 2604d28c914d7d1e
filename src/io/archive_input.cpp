/*
 * Recognises tar and zip data by its first bytes and streams one member of such an archive, with
 * libarchive pulling its input through SupplyArchiveBytes(). The constructor walks the headers and
 * stops at the chosen member, so that Read() starts on its data. At the end of a member picked by
 * the rule, the remaining headers are walked too, to refuse a second graph file. The first failure
 * is kept in error_ and repeated by later reads. SetGraphMemberRule() has to run before an
 * ArchiveMember is made: NextFile() applies the rule to each regular file, even when a member is
 * named.
 */
#include "io/archive_input.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstring>
#include <stdexcept>
#include <utility>

#include "io/input.h"
#include "io/shown_bytes.h"

namespace {

bool (*graph_member_rule)(const std::string& path) = nullptr;

// The tar header checksum: the header's bytes summed with its checksum field
// taken as spaces, unsigned (the standard) or signed (some old tar programs).
bool TarChecksumHolds(const unsigned char* header) {
  constexpr size_t kField = 148, kFieldBytes = 8;
  uint64_t stored = 0;
  size_t at = kField, digits = 0;
  while (at < kField + kFieldBytes && header[at] == ' ') ++at;
  // Octal digits: "000644" gives 6 * 64 + 4 * 8 + 4 = 420. At most eight fit the field, so the
  // value stays below 2^24.
  for (; at < kField + kFieldBytes && header[at] >= '0' && header[at] <= '7'; ++at, ++digits)
    stored = stored * 8 + (header[at] - '0');
  // A block of zeros has no digits and fails here. Digits that fill the whole field need no space
  // or NUL after them.
  if (digits == 0 || (at < kField + kFieldBytes && header[at] != ' ' && header[at] != '\0'))
    return false;
  int64_t unsigned_sum = 0, signed_sum = 0;
  for (size_t k = 0; k < kArchiveMagicBytes; ++k) {
    const bool in_field = k >= kField && k < kField + kFieldBytes;
    unsigned_sum += in_field ? ' ' : header[k];
    // The sums differ only for bytes from 0x80 up: 0xE9 adds 233 to one and -23 to the other.
    signed_sum += in_field ? ' ' : static_cast<signed char>(header[k]);
  }
  return static_cast<int64_t>(stored) == unsigned_sum || static_cast<int64_t>(stored) == signed_sum;
}

// "./a/b" and "a/b" are the same member.
std::string WithoutDotSlash(const std::string& path) {
  return path.rfind("./", 0) == 0 ? path.substr(2) : path;
}

// The names of files in a refusal: this many at most, each cut at kShownNameBytes.
constexpr size_t kListedNames = 10;
constexpr size_t kShownNameBytes = 160;

std::string ShownName(const std::string& path) {
  // The limit counts bytes of the stored path, before ShownBytes() turns them into text.
  if (path.size() <= kShownNameBytes) return ShownBytes(path);
  return ShownBytes(path.substr(0, kShownNameBytes)) + "...";
}

// "a, b and c", "a, b, ... and 5 more".
std::string NameList(const std::vector<std::string>& names, uint64_t count) {
  std::string list;
  for (size_t k = 0; k < names.size(); ++k) {
    // "and" goes before the last name only if the list is complete. With 10 names kept of 12,
    // commas join the names and " and 2 more" closes the list.
    const bool last = k + 1 == names.size() && count == names.size();
    list += (k == 0 ? "" : last ? " and " : ", ") + ShownName(names[k]);
  }
  if (count > names.size()) list += " and " + std::to_string(count - names.size()) + " more";
  return list;
}

// Counting goes on after the list is full, so an archive of many files costs little memory and
// NameList() can still tell how many it left out.
void Note(std::vector<std::string>& names, uint64_t& count, const std::string& path) {
  if (names.size() < kListedNames) names.push_back(path);
  ++count;
}

}  // namespace

Archive ArchiveOf(const unsigned char* bytes, uint64_t size) {
  if (size >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
      ((bytes[2] == 3 && bytes[3] == 4) || (bytes[2] == 5 && bytes[3] == 6)))  // empty: its end
    return Archive::kZip;
  // The size is tested first because TarChecksumHolds() reads a whole header of 512 bytes.
  if (size >= kArchiveMagicBytes && TarChecksumHolds(bytes)) return Archive::kTar;
  return Archive::kNone;
}

bool StartsCleanArchive(Archive kind, const unsigned char* bytes, uint64_t size) {
  struct archive* archive = archive_read_new();
  if (archive == nullptr) throw std::bad_alloc();
  if (kind == Archive::kZip)
    archive_read_support_format_zip_streamable(archive);
  else
    archive_read_support_format_tar(archive);
  struct archive_entry* entry = nullptr;
  // libarchive's end-of-archive status is above ARCHIVE_OK, so an archive without entries passes,
  // as does a header with a mere warning; ARCHIVE_FAILED and ARCHIVE_FATAL lie below ARCHIVE_WARN.
  const bool clean = archive_read_open_memory(archive, bytes, size) == ARCHIVE_OK &&
                     archive_read_next_header(archive, &entry) >= ARCHIVE_WARN;
  archive_read_free(archive);
  return clean;
}

const char* ArchiveName(Archive kind) { return kind == Archive::kZip ? "zip" : "tar"; }

void SetGraphMemberRule(bool (*is_graph_file)(const std::string& path)) {
  graph_member_rule = is_graph_file;
}

// libarchive's read callback: the archive's first bytes, then blocks of the
// input. An error of the input is kept, to be thrown once libarchive returns.
ssize_t SupplyArchiveBytes(struct archive*, void* member, const void** buffer) {
  auto& self = *static_cast<ArchiveMember*>(member);
  // The head was taken from the input to recognise the archive, so read_ continues after it. It
  // must not be empty: libarchive takes a count of 0 as the end of the input.
  if (self.head_pending_) {
    self.head_pending_ = false;
    *buffer = self.block_.data();
    return static_cast<ssize_t>(self.block_.size());
  }
  // No exception may unwind through libarchive's C frames, so each is caught here.
  try {
    self.block_.resize(kInputBlockBytes);
    *buffer = self.block_.data();  // where it is once it has room for a block
    const size_t got = self.read_(self.block_.data(), self.block_.size());
    // Shrinking a vector does not move it, so the pointer given in *buffer stays good until the
    // next call.
    self.block_.resize(got);
    if (got == 0) self.input_ended_ = true;
    return static_cast<ssize_t>(got);
  } catch (...) {
    // Fail() finds error_ set and throws it in place of libarchive's own text.
    self.error_ = std::current_exception();
    self.input_failed_ = true;
    return -1;
  }
}

ArchiveMember::ArchiveMember(Archive kind, std::vector<unsigned char> head,
                             Decompressor::ReadRaw read, std::string file_name, std::string wanted)
    : archive_(archive_read_new()),
      kind_(kind),
      read_(std::move(read)),
      file_name_(std::move(file_name)),
      wanted_(WithoutDotSlash(wanted)),
      block_(std::move(head)) {
  if (archive_ == nullptr) throw std::bad_alloc();
  if (kind == Archive::kZip)
    archive_read_support_format_zip_streamable(archive_.get());
  else
    archive_read_support_format_tar(archive_.get());
  // libarchive keeps `this` for its callback, so the object must stay at its address; copying is
  // deleted for it. Opening may already ask for bytes, which the members set above supply.
  if (archive_read_open(archive_.get(), this, nullptr, SupplyArchiveBytes, nullptr) != ARCHIVE_OK)
    Fail();
  for (std::string path; NextFile(path);) {
    if (wanted_.empty() ? graph_member_rule(path) : WithoutDotSlash(path) == wanted_) {
      path_ = path;
      return;
    }
    // A skip that ends in a mere warning is refused too.
    if (archive_read_data_skip(archive_.get()) != ARCHIVE_OK) Fail();
  }
  const std::string files = file_count_ == 0 ? "it holds no files"
                                             : "its files are " + NameList(files_, file_count_) +
                                                   "; name one with --member";
  // Reached only when the headers ran out without a match, so the list covers all the archive's
  // regular files.
  if (!wanted_.empty()) Refuse("has no member " + ShownName(wanted_) + ": " + files);
  Refuse("holds no graph file (a name ending in a format's name or .txt, or KONECT's out.*): " +
         files);
}

void ArchiveMember::Free::operator()(struct archive* archive) const { archive_read_free(archive); }

bool ArchiveMember::NextFile(std::string& path) {
  for (;;) {
    struct archive_entry* entry = nullptr;
    const int status = archive_read_next_header(archive_.get(), &entry);
    if (status == ARCHIVE_EOF) return false;
    // ARCHIVE_RETRY: a damaged header, which libarchive would skip.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) Fail();
    // Directories, links and devices are neither candidates nor counted.
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* stored = archive_entry_pathname(entry);
    // libarchive may give a null path, from which no string can be built; such a file is noted
    // under an empty name.
    path = stored != nullptr ? stored : "";
    Note(files_, file_count_, path);
    if (graph_member_rule(path)) Note(graph_files_, graph_file_count_, path);
    return true;
  }
}

size_t ArchiveMember::Read(unsigned char* into, size_t n) {
  if (error_) std::rethrow_exception(error_);
  // After ListRest() the archive stands past this member, so libarchive must not be asked again.
  if (ended_) return 0;
  // n must not be 0, since a result of 0 is taken as the member's end.
  const la_ssize_t got = archive_read_data(archive_.get(), into, n);
  if (got < 0) Fail();
  if (got > 0) return static_cast<size_t>(got);
  ended_ = true;
  if (list_at_end_ && wanted_.empty()) ListRest();
  return 0;
}

void ArchiveMember::CheckRestOfMember() {
  // Without this, reaching the end could raise the refusal of a second graph file instead of the
  // result of the check.
  StopAtMemberEnd();
  std::vector<unsigned char> rest(kInputBlockBytes);
  try {
    // The bytes are dropped: what counts is that libarchive reaches the end, where it compares a
    // zip member's CRC.
    while (Read(rest.data(), rest.size()) != 0) {
    }
  } catch (const std::runtime_error&) {
    if (!truncated_ && !input_failed_) throw;  // the input's own check comes next
  }
}

void ArchiveMember::ListRest() {
  for (std::string path; NextFile(path);)
    if (archive_read_data_skip(archive_.get()) != ARCHIVE_OK) Fail();
  // The constructor's walk already noted the chosen member, so a count of 1 is that member alone.
  if (graph_file_count_ > 1) {
    try {
      Refuse("holds several graph files: " + NameList(graph_files_, graph_file_count_) +
             "; name one with --member");
    } catch (...) {
      // Refuse() only throws, so its error is stored here for later calls of Read() to repeat.
      error_ = std::current_exception();
      throw;
    }
  }
}

void ArchiveMember::Fail() {
  if (!error_) {
    const char* text = archive_error_string(archive_.get());
    const std::string said = text != nullptr ? text : "unreadable";
    // libarchive asks for more only when it needs more: a failure after the
    // input ended is the archive cut short, whatever its text says.
    const bool truncated = input_ended_ || said.find("runcated") != std::string::npos;
    // The search text lacks its first letter to match both "Truncated" and "truncated".
    // CheckRestOfMember() reads this flag to let a cut pass.
    truncated_ = truncated;
    error_ = std::make_exception_ptr(
        std::runtime_error(std::string(truncated ? "Truncated " : "Invalid ") + ArchiveName(kind_) +
                           " data: " + file_name_ + (truncated ? "" : ": " + ShownBytes(said))));
  }
  std::rethrow_exception(error_);
}

void ArchiveMember::Refuse(const std::string& what) const {
  throw std::runtime_error(file_name_ + " " + what);
}
